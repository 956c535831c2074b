#include <gtest/gtest.h>

#include <optional>

#include "platform/core/world.h"
#include "platform/ui/ui_button.h"

namespace fc::test {
namespace {

class Handler final : public Component {
    FC_COMPONENT(Handler)
public:
    void Next() {}
    void Star(int) {}
    const MethodTable& Methods() const override {
        static const MethodTable t = MethodTable::For<Handler>()
                                         .Add("call_next", &Handler::Next)
                                         .Add("StarClick", &Handler::Star);
        return t;
    }
};

// A binding that could never be called fails where the scene makes it, not on the first tap
// (which may come in no test at all), and says what to change.
TEST(ButtonBindingDeathTest, ABindingThatCannotBeCalledFailsWhenItIsMade) {
    struct Case {
        const char* fault;
        const char* method;
        std::optional<int> arg;
        const char* message;
    };
    const Case cases[] = {
        {.fault = "an unknown name waited for the first tap",
         .method = "call_nxt",
         .arg = {},
         // The wording of an unknown scheduled call, with what the name was for.
         .message = "fatal: Handler has no method \"call_nxt\" to bind to a button; list it in "
                    "Methods"},
        {.fault = "a number given to a method that takes none was dropped on the tap",
         .method = "call_next",
         .arg = 3,
         .message = "fatal: Handler's method \"call_next\" takes no number; bind it without one"},
        {.fault = "a method that needs a number was bound without one and got a made-up 0",
         .method = "StarClick",
         .arg = {},
         .message = "fatal: Handler's method \"StarClick\" takes a number; bind it with one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_DEATH(
            {
                World world;
                auto& handler = world.Create("handler").Add<Handler>();
                world.Create("button").Add<UiButton>().Bind(handler, c.method, c.arg);
            },
            c.message);
    }
}

}  // namespace
}  // namespace fc::test
