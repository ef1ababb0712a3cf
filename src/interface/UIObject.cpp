/*
 * Fills in the parts of an interface item from its one root object: Init keeps components found on
 * the root and on direct children with fixed names. UIButton runs the base Init first, then looks
 * up its own children and the Button component. Init has to come before SetCallback and
 * SetInteractable, because both go through the button reference and do nothing while it is empty.
 */
#include "interface/UIObject.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/UI.h"
#include "interface/UIButton.h"

namespace td {

using namespace engine;

void UIObject::Fields(FieldList<UIObject>& f) {
    f.Add("rootObj", &UIObject::rootObj);
}

// Searches direct children only and returns the first with that name; a deeper descendant is not
// found, and the result is then null.
GameObject* UIObject::FindChild(GameObject* obj, const char* name) {
    for (Transform* child : obj->transform()->children())
        if (child->gameObject()->name == name) return child->gameObject();
    return nullptr;
}

bool UIObject::Init() {
    GameObject* obj = rootObj.get();
    if (!obj) {
        Log::Warning("INTERFACE: Unassgined rootObj");
        return false;
    }
    rootT = obj->transform();
    rectT = obj->GetComponent<RectTransform>();
    canvasG = obj->GetComponent<CanvasGroup>();
    // A missing "Image" or "Text" child is no failure: the reference stays as it was and Init
    // still returns true, so code using imgMain or lbMain has to test it.
    if (GameObject* image = FindChild(obj, "Image")) imgMain = image->GetComponent<Image>();
    if (GameObject* text = FindChild(obj, "Text")) lbMain = text->GetComponent<Text>();
    return true;
}

void UIObject::SetActive(bool flag) const {
    if (GameObject* obj = rootObj.get()) obj->SetActive(flag);
}

bool UIObject::IsActive() const {
    return rootObj.get() && rootObj->activeSelf();
}

void UIButton::Fields(FieldList<UIButton>& f) {
    // rootObj is inherited, so its plain member pointer belongs to UIObject; the cast makes it a
    // UIButton member to match this field list.
    f.Add("rootObj", static_cast<Ref<GameObject> UIButton::*>(&UIButton::rootObj));
}

bool UIButton::Init() {
    if (!UIObject::Init()) return false;
    GameObject* obj = rootObj.get();
    auto text = [&](const char* name) {
        GameObject* c = FindChild(obj, name);
        return c ? c->GetComponent<Text>() : nullptr;
    };
    auto image = [&](const char* name) {
        GameObject* c = FindChild(obj, name);
        return c ? c->GetComponent<Image>() : nullptr;
    };
    lbAlt = text("TextAlt");
    lbAlt2 = text("TextAlt2");
    imgAlt = image("ImageAlt");
    imgHovered = image("Hovered");
    imgDisabled = image("Disabled");
    imgHighlight = image("Highlight");
    button = obj->GetComponent<Button>();
    return true;
}

UIButton UIButton::Clone(GameObject* srcObj, const std::string& name, const glm::vec3& posOffset) {
    // The copy starts with only its root object; Init then finds the parts on that clone, so no
    // reference leads back to srcObj's children.
    UIButton copy(UI::Clone(srcObj, name, posOffset));
    copy.Init();
    return copy;
}

// Adds to the listeners already there, so binding the same callback twice makes it run twice. The
// lambdas hold a Ref to the object and not this UIButton, which may therefore be copied or moved
// afterwards.
void UIButton::SetCallback(ObjCallback enter, ObjCallback exit, PointerCallback down, PointerCallback up) {
    Button* b = button.get();
    if (!b) return;
    Ref<GameObject> obj = rootObj;
    if (enter) b->onPointerEnter.AddListener([obj, enter](const PointerEvent&) { enter(obj.get()); });
    if (exit) b->onPointerExit.AddListener([obj, exit](const PointerEvent&) { exit(obj.get()); });
    if (down)
        b->onPointerDown.AddListener([obj, down](const PointerEvent& e) { down(obj.get(), e.pointerId); });
    if (up) b->onPointerUp.AddListener([obj, up](const PointerEvent& e) { up(obj.get(), e.pointerId); });
}

void UIButton::SetCallback(ObjCallback onPress) const {
    Button* b = button.get();
    if (!b || !onPress) return;
    // Unlike the overload above, this one replaces: every earlier onClick listener goes, whoever
    // added it. An empty onPress has already returned, leaving the old listeners in place.
    b->onClick.RemoveAllListeners();
    Ref<GameObject> obj = rootObj;
    b->onClick.AddListener([obj, onPress = std::move(onPress)] { onPress(obj.get()); });
}

void UIButton::SetInteractable(bool flag) const {
    if (Button* b = button.get()) b->interactable = flag;
}

}  // namespace td
