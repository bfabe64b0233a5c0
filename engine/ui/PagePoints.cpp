/*
 * Builds a centred row of dots and moves a mark along it as the content scrolls. Init replaces the
 * children and selects page zero; Update then derives a page from the content's offset and calls
 * SelectPage when it differs from the stored one. A dot's page is its position among the children
 * not being destroyed, so counting and marking have to skip the same children.
 */
#include "engine/ui/PagePoints.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollViewAlign.h"

namespace engine {

void PagePoints::Describe(Schema<PagePoints>& s) {
    s.Field("pointTemplate", &PagePoints::pointTemplate);
    s.Field("content", &PagePoints::content);
    s.Field("widthPage", &PagePoints::widthPage);
    s.Field("spacing", &PagePoints::spacing);
}

int PagePoints::CountPoints() const {
    int count = 0;
    for (const auto& child : GetGameObject().Children()) {
        if (!child->IsDestroying()) {
            ++count;
        }
    }
    return count;
}

void PagePoints::Init(int countPages, float pageWidth) {
    widthPage = pageWidth;
    for (const auto& child : GetGameObject().Children()) {
        if (!child->IsDestroying()) {
            GetWorld().Destroy(child.get());
        }
    }
    if (pointTemplate) {
        for (int i = 0; i < countPages; ++i) {
            if (GameObject* dot = pointTemplate->Instantiate(GetWorld(), &GetGameObject())) {
                if (auto* rect = dot->GetComponent<RectTransform>()) {
                    // Centres the row on zero: three dots at a spacing of 60 land at -60, 0 and
                    // 60.
                    rect->anchoredPosition = {
                        spacing * (static_cast<float>(i) - 0.5f * static_cast<float>(countPages - 1)), 0.0f};
                }
                if (!dot->Children().empty()) {
                    dot->Children().front()->SetActive(false);
                }
            }
        }
    }
    currentSelectedPage = 0;
    SelectPage(0);
}

// Changes nothing when the page is past the last live dot or when that dot has no child to show.
void PagePoints::SetMark(int page, bool shown) {
    int index = 0;
    for (const auto& child : GetGameObject().Children()) {
        if (child->IsDestroying()) {
            continue;
        }
        if (index++ == page) {
            if (!child->Children().empty()) {
                child->Children().front()->SetActive(shown);
            }
            return;
        }
    }
}

void PagePoints::SelectPage(int page) {
    if (page < 0) {
        return;
    }
    const int count = CountPoints();
    if (currentSelectedPage < count) {
        SetMark(currentSelectedPage, false);
    }
    SetMark(page < count ? page : currentSelectedPage, true);
    currentSelectedPage = page;
}

void PagePoints::Update() {
    const RectTransform* rect = content.Get();
    if (!rect || CountPoints() == 0) {
        return;
    }
    // A positive result from NearestPage becomes a negative page, which SelectPage ignores,
    // leaving the mark where it was.
    const int page = -ScrollViewAlign::NearestPage(rect->anchoredPosition.x, widthPage);
    if (page != currentSelectedPage) {
        SelectPage(page);
    }
}

}  // namespace engine
