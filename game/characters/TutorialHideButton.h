#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"

// On a touch-sensitive element of the hint overlay: any press closes the hint that is up.
class TutorialHideButton final : public engine::Component, public engine::IPointerDownHandler {
public:
    static void Describe(engine::Schema<TutorialHideButton>& s);

    void OnPointerDown(const engine::PointerEventData& data) override;
};
