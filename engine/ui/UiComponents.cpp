/*
 * Binds the UI component types to the string keys content files use for them, all in one function
 * that keeps no state and writes only to the registry passed in.
 */
#include "engine/ui/UiComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FitInParent.h"
#include "engine/ui/FollowWorldPoint.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeepUpright.h"
#include "engine/ui/LandscapeRect.h"
#include "engine/ui/PagePoints.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/ScrollViewAlign.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiStateAnimator.h"

namespace engine {

// Each key is a literal separate from the type beside it, so renaming a class leaves its key
// unchanged, while editing a key changes the name content must use.
void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<Canvas>("Canvas");
    registry.Register<RectTransform>("RectTransform");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<FitInParent>("FitInParent");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    registry.Register<ScrollRect>("ScrollRect");
    // Unlike a clipping ScrollRect, which narrows only its children, an enabled RectMask also
    // clips graphics on its own object.
    registry.Register<RectMask>("RectMask");
    registry.Register<ScrollViewAlign>("ScrollViewAlign");
    registry.Register<PagePoints>("PagePoints");
    registry.Register<FollowWorldPoint>("FollowWorldPoint");
    registry.Register<InputField>("InputField");
    registry.Register<KeepUpright>("KeepUpright");
    registry.Register<LandscapeRect>("LandscapeRect");
    registry.Register<UiStateAnimator>("UiStateAnimator");
}

}  // namespace engine
