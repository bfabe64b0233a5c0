#pragma once

#include "engine/content/Asset.h"
#include "engine/content/Prefab.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

class RectTransform;

// One dot per page of a paged scroll view; the current page's dot shows its mark (the dot's
// first child). Follows the content's position every frame.
class PagePoints : public Component {
public:
    static void Describe(Schema<PagePoints>& s);

    Asset<Prefab> pointTemplate;
    Handle<RectTransform> content;
    float widthPage = 1080.0f;
    float spacing = 60.0f;  // canvas units between dot centres, the row centred in this rect
    int currentSelectedPage = 0;

    void Init(int countPages, float pageWidth);
    // A negative page is ignored; past the last dot the last marked dot stays marked.
    void SelectPage(int page);
    int CountPoints() const;

    void Update() override;

private:
    void SetMark(int page, bool shown);
};

}  // namespace engine
