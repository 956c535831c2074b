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
    auto bound = bindings_ ? std::make_shared<std::vector<Binding>>(*bindings_)
                           : std::make_shared<std::vector<Binding>>();
    bound->push_back({Ref<Component>(target), std::move(method), arg});
    bindings_ = std::move(bound);
}

bool UiButton::IsInteractable() const {
    return interactable && GroupsInteractable(object());
}

void UiButton::Invoke() {
    // A handler may change the lists while they are walked: the bindings are the list the
    // click began with (held here), the listeners those there when it began that are still
    // there when their turn comes.
    if (const std::shared_ptr<const std::vector<Binding>> bound = bindings_) {
        for (const Binding& b : *bound) {
            Component* target = b.target.get();
            if (!target) {
                log::Error(Cat("button ", object().name, ": the target of ", b.method, " is gone"));
                continue;
            }
            target->CallMethod(b.method, b.arg);
        }
    }
    // Listeners keep the order of their ids, which grow: the walk goes by id, up to the first
    // added during it.
    const ListenerId end = nextId_;
    for (ListenerId after = 0;;) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(),
                               [after](const auto& l) { return l.first > after; });
        if (it == listeners_.end() || it->first >= end) break;
        after = it->first;
        if (!it->second) continue;
        std::function<void()> call = it->second;
        call();
    }
}

void UiButton::OnCreated() {
    world().Get<UiSystem>();
}

}  // namespace fc
