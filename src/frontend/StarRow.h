#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class Image;
}

// A row of star pictures showing the best stars kept for a level: the first that many are lit,
// the rest dimmed. Read from the store when the row starts.
class StarRow : public engine::ComponentT<StarRow> {
  public:
    static void Fields(engine::FieldList<StarRow>& f);

    std::string sceneName;
    std::vector<engine::Ref<engine::Image>> starImages;
    int shown = 0;  // run-time

    void Start() override;
    void Refresh();
};

}  // namespace td
