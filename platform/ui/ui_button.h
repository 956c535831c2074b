// A button: something the player taps. The UiSystem turns pointer presses into clicks (see
// ui_system.h for which button a press goes to); a click runs the button's scene bindings,
// then its listeners, each in the order they were added.
//
// Scene bindings name a method of a component (as listed in its method table), with an
// optional int argument; they are authored data and follow template cloning (a binding to a
// component inside the template calls the copy's component). A binding is checked when it is
// made: a name the target does not list, or an argument the method does not take (or a missing
// one it needs), aborts at once, as an unknown scheduled call does, instead of failing on the
// first tap. Listeners are code: closures added at run time, kept by the button they were added
// to and never copied to clones.
//
// A non-interactable button still takes the pointer, so it blocks what lies under it, but it
// does nothing. A disabled button component takes no pointer input at all.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class UiButton final : public Component {
    FC_COMPONENT(UiButton)
public:
    using ListenerId = std::uint64_t;
    struct Binding {
        Ref<Component> target;
        std::string method;
        std::optional<int> arg;
    };

    bool interactable = true;

    // Room for a listener or two from the start: the one a button's sound adds when the
    // button first shows allocates nothing.
    UiButton() { listeners_.reserve(kListenersAhead); }
    // Copies the authored state (flag, bindings); listeners and the pressed state stay behind.
    UiButton(const UiButton& other)
        : Component(other),
          interactable(other.interactable),
          // Copied, not shared: the copy's targets are remapped into the clone as it copies.
          bindings_(other.bindings_ ? std::make_shared<const std::vector<Binding>>(*other.bindings_)
                                    : nullptr) {
        listeners_.reserve(kListenersAhead);
    }

    ListenerId AddListener(std::function<void()> listener);
    bool RemoveListener(ListenerId id);  // false when there is no such listener
    void ClearListeners();
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }
    void Bind(Component& target, std::string method, std::optional<int> arg = {});

    // Its own flag and every enclosing group's.
    bool IsInteractable() const;
    // Held down: pressed by the pointer, which is still down and still over it.
    bool IsPressed() const { return pressed_; }

    // Runs the bindings and listeners now, whatever the button's state (code that means to
    // act like a tap should use UiSystem::Click). Listeners added or removed by a listener
    // take effect from the next click, except that a removed one that has not run yet is
    // skipped.
    void Invoke();

    void OnCreated() override;
    void OnHidden() override { pressed_ = false; }

private:
    friend class UiSystem;
    static constexpr size_t kListenersAhead = 2;
    // Never changed in place: a bind makes a new list, so a click walks the one it started
    // with without copying it.
    std::shared_ptr<const std::vector<Binding>> bindings_;
    std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
    ListenerId nextId_ = 1;
    bool pressed_ = false;
};

}  // namespace fc
