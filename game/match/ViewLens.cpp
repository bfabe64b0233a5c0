/*
 * Registers the wide-window shift and zoom as content fields, each with its allowed range.
 */
#include "game/match/ViewLens.h"

void ViewLens::Describe(engine::Schema<ViewLens>& s) {
    s.Field("wideShift", &ViewLens::wideShift, engine::FieldRange::Between(-2.0, 2.0));
    s.Field("wideZoom", &ViewLens::wideZoom, engine::FieldRange::Between(0.25, 4.0));
}
