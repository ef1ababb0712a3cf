#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "interface/UIButton.h"

namespace td {

// Releasing Delete on the level select offers to erase all progress (unlocks, stars, settings);
// only Yes erases, and the screen then loads again to show the locks as they now are. No, or
// Delete again, closes the question.
class ProgressEraseDialog : public engine::ComponentT<ProgressEraseDialog> {
  public:
    static void Fields(engine::FieldList<ProgressEraseDialog>& f);

    engine::Ref<engine::GameObject> dialog;  // hidden until asked
    UIButton buttonYes;
    UIButton buttonNo;

    void Start() override;
    void Update() override;

    void Ask();
    void Confirm();
    void Cancel();
    bool IsAsking() const;
};

}  // namespace td
