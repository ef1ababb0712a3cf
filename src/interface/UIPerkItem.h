#pragma once

#include "interface/UIButton.h"

namespace td {

// One item of the perk screen.
struct UIPerkItem : UIButton {
    static void Fields(engine::FieldList<UIPerkItem>& f);

    int linkedPerkIdx = -1;                     // position of its perk in the perk manager's list
    int linkedPerkPID = -1;                     // custom layout: prefabID of the perk the item stands for
    engine::Ref<engine::GameObject> connector;  // lines to its prerequisites, in a tree
    engine::Ref<engine::GameObject> connectorB;
};

}  // namespace td
