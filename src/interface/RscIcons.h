#pragma once

#include <glm/vec4.hpp>
#include <string>

namespace td {

// Pictures for the resources and the ability energy, wherever the interface shows them (HUD,
// tooltip, perk prices). Their names are made up by the level's designer and would get hashed
// symbols that may look alike: the first few resources get symbols picked to be told apart, and
// the energy one of its own. A name that already has a picture keeps it; symbols are painted on
// first use.
class RscIcons {
  public:
    // The icon name of resource idx, empty for an unknown resource.
    static std::string For(int idx);
    // The icon name of the ability energy.
    static std::string AbilityRsc();
    // The colour of resource idx's symbol, for texts that stand for the resource ("+3").
    static glm::vec4 ColorFor(int idx);
};

}  // namespace td
