#pragma once
// Tints the image on its object with the colour of the chapter being played (or replayed).

#include <vector>

#include "platform/core/Reflection.h"

namespace stepstone {

class PreviewColorChange final : public Behaviour {
    STEPSTONE_COMPONENT(PreviewColorChange)
  public:
    static void Reflect(ClassBuilder<PreviewColorChange>& c);

    std::vector<Color> journeyColors;  // by chapter number 1 to 4; entry 0 is not read

    void Start() override;
};

}  // namespace stepstone
