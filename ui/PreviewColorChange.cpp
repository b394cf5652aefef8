/*
 * Sets the colour once, in Start, so a chapter change after that does not reach an image already
 * on show.
 */
#include "ui/PreviewColorChange.h"

#include "flow/DataManager.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"

namespace stepstone {

void PreviewColorChange::Reflect(ClassBuilder<PreviewColorChange>& c) {
    c.Field("journeyColors", &PreviewColorChange::journeyColors);
}

void PreviewColorChange::Start() {
    const DataManager* data = DataManager::Instance.Get();
    Image* image = Owner().GetComponent<Image>();
    // Without game data or an image on the object there is nothing to tint, and the image keeps
    // its colour.
    if (!data || !image) return;
    const int chapter = data->isPlayingAgain ? data->chapterCountAgain : data->chapterCount;
    // The size is cast to int so that the comparison stays signed. Chapter 4 needs five entries, 0
    // to 4.
    if (chapter < 0 || chapter >= static_cast<int>(journeyColors.size())) {
        GetWorld().LogError("PreviewColorChange on '" + Owner().name +
                            "': field 'journeyColors' has no entry " + std::to_string(chapter));
        return;
    }
    image->color = journeyColors[static_cast<std::size_t>(chapter)];
}

}  // namespace stepstone
