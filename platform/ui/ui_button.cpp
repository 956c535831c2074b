#include "platform/ui/ui_button.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_system.h"

namespace fc {

UiButton::ListenerId UiButton::AddListener(std::function<void()> listener) {
    const ListenerId id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

bool UiButton::RemoveListener(ListenerId id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [id](const auto& l) { return l.first == id; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

void UiButton::ClearListeners() {
    listeners_.clear();
}

void UiButton::Bind(Component& target, std::string method, std::optional<int> arg) {
    const Method& m = RequireMethod(target, method, "bind to a button");
    if (m.takesInt != arg.has_value()) {
        // As much a slip of the scene's author as a wrong name: the tap would pass a made-up 0
        // or drop the number.
        std::fprintf(stderr, "fatal: %.*s's method \"%s\" %s; bind it %s\n",
                     static_cast<int>(target.TypeName().size()), target.TypeName().data(),
                     method.c_str(), m.takesInt ? "takes a number" : "takes no number",
                     m.takesInt ? "with one" : "without one");
        std::abort();
    }
    bindings_.push_back({Ref<Component>(target), std::move(method), arg});
}

bool UiButton::IsInteractable() const {
    return interactable && GroupsInteractable(object());
}

void UiButton::Invoke() {
    // Copies: a handler may change the lists while they are walked.
    const std::vector<Binding> bound = bindings_;
    for (const Binding& b : bound) {
        Component* target = b.target.get();
        if (!target) {
            log::Error(Cat("button ", object().name, ": the target of ", b.method, " is gone"));
            continue;
        }
        target->CallMethod(b.method, b.arg);
    }
    std::vector<ListenerId> ids;
    ids.reserve(listeners_.size());
    for (const auto& l : listeners_) ids.push_back(l.first);
    for (ListenerId id : ids) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(),
                               [id](const auto& l) { return l.first == id; });
        if (it == listeners_.end() || !it->second) continue;
        std::function<void()> call = it->second;
        call();
    }
}

void UiButton::OnCreated() {
    world().Get<UiSystem>();
}

}  // namespace fc
