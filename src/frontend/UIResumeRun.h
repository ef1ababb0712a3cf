#pragma once

#include <optional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "interface/UIButton.h"
#include "run/RunRecord.h"

namespace td {

// The main menu's "Resume": shown when an unfinished run is saved, it loads the run's level and
// plays the run again to where it was. A saved run that cannot be played (damaged, cut short,
// made with other game data) is cleared and the menu says why; the levels start afresh.
class UIResumeRun : public engine::ComponentT<UIResumeRun> {
  public:
    static void Fields(engine::FieldList<UIResumeRun>& f);

    UIButton buttonResume;
    engine::Ref<engine::Text> lbMessage;

    void Start() override;
    bool Resume();

  private:
    std::optional<RunRecord> saved_;
};

}  // namespace td
