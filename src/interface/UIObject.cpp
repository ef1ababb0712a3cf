#include "interface/UIObject.h"

#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "interface/UIButton.h"

namespace td {

void UIObject::Fields(engine::FieldList<UIObject>& f) {
    f.Add("rootObj", &UIObject::rootObj);
}

engine::GameObject* UIObject::Child(engine::GameObject* root, const char* name) {
    engine::Transform* t = root->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* child = t->GetChild(i)->gameObject();
        if (child && child->name == name) return child;
    }
    return nullptr;
}

bool UIObject::Init() {
    engine::GameObject* root = rootObj.get();
    if (!root) {
        engine::Log::Warning("INTERFACE: Unassgined rootObj");
        return false;
    }
    rootT = root->transform();
    rectT = root->GetComponent<engine::RectTransform>();
    canvasG = root->GetComponent<engine::CanvasGroup>();
    if (engine::GameObject* img = Child(root, "Image")) imgMain = img->GetComponent<engine::Image>();
    if (engine::GameObject* lb = Child(root, "Text")) lbMain = lb->GetComponent<engine::Text>();
    return true;
}

void UIObject::SetActive(bool flag) const {
    if (engine::GameObject* root = rootObj.get()) root->SetActive(flag);
}

bool UIObject::IsActive() const {
    engine::GameObject* root = rootObj.get();
    return root && root->activeSelf();
}

void UIButton::Fields(engine::FieldList<UIButton>& f) {
    f.Include<UIObject>();
}

bool UIButton::Init() {
    if (!UIObject::Init()) return false;
    engine::GameObject* root = rootObj.get();
    auto text = [root](const char* name) {
        engine::GameObject* c = Child(root, name);
        return engine::Ref<engine::Text>(c ? c->GetComponent<engine::Text>() : nullptr);
    };
    auto image = [root](const char* name) {
        engine::GameObject* c = Child(root, name);
        return engine::Ref<engine::Image>(c ? c->GetComponent<engine::Image>() : nullptr);
    };
    lbAlt = text("TextAlt");
    lbAlt2 = text("TextAlt2");
    imgAlt = image("ImageAlt");
    imgHovered = image("Hovered");
    imgDisabled = image("Disabled");
    imgHighlight = image("Highlight");
    button = root->GetComponent<engine::Button>();
    return true;
}

void UIButton::SetCallback(std::function<void(engine::GameObject*)> onPress) const {
    engine::Button* b = button.get();
    if (!b) return;
    b->onClick.RemoveAllListeners();
    engine::Ref<engine::GameObject> root = rootObj;
    b->onClick.AddListener([onPress = std::move(onPress), root] { onPress(root.get()); });
}

void UIButton::SetInteractable(bool flag) const {
    if (engine::Button* b = button.get()) b->interactable = flag;
}

}  // namespace td
