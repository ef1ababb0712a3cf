#pragma once

#include <string>
#include <vector>

#include "economy/ItemDB.h"
#include "economy/RscItem.h"

namespace td {

// The resource types of the whole game, in their fixed order: entry i of every resource list
// refers to rscList[i].
class RscDB : public ItemDB<RscDB, RscItem> {
  public:
    static constexpr const char* kResourcePath = "DB/RscDB";

    std::vector<RscItem> rscList;

    // Editor labels ("0 - Gold"), rebuilt by UpdateLabel.
    static inline std::vector<std::string>& rsclb = label;

    static void Fields(engine::FieldList<RscDB>& f);
    std::vector<RscItem>& Items() { return rscList; }

    static int GetCount();
    // "" for an index outside the list.
    static std::string GetName(int idx);
    static std::string GetIcon(int idx);
};

}  // namespace td
