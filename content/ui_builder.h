// Small helpers for laying out the game's canvas in code: elements, pages, labels, buttons.
// Positions are in the canvas's reference units (1080 x 1920), y up, anchors 0 … 1.
#pragma once

#include <algorithm>
#include <string>

#include "audio/sound_manager.h"
#include "content/scene_bindings.h"
#include "platform/core/world.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_rect.h"

namespace fc::content {

inline constexpr Color kPanel{0.05f, 0.08f, 0.15f, 0.86f};
inline constexpr Color kButton{0.98f, 0.62f, 0.12f, 1};
inline constexpr Color kButtonDark{0.2f, 0.45f, 0.85f, 1};
inline constexpr float kButtonRounding = 0.24f;  // a button's corner radius, of its shorter side

inline constexpr Vec2 kTop{0.5f, 1.0f};
inline constexpr Vec2 kTopLeft{0.0f, 1.0f};
inline constexpr Vec2 kTopRight{1.0f, 1.0f};
inline constexpr Vec2 kBottomLeft{0.0f, 0.0f};
inline constexpr Vec2 kCentre{0.5f, 0.5f};
inline constexpr Vec2 kLeft{0.0f, 0.5f};
inline constexpr Vec2 kRight{1.0f, 0.5f};

// Every label is outlined, so it reads on the pale fog as well as on a dark page: a ring about
// a fifteenth of its size, never thinner than a couple of pixels on a small window.
inline float OutlineFor(float fontSize) {
    return std::clamp(fontSize * 0.07f, 3.5f, 8.0f);
}

struct Ui {
    World& w;

    SceneObject& Element(const char* name, SceneObject& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
        SceneObject& o = w.Create(name, &parent);
        auto& r = EnsureRect(o);
        r.SetAnchors(anchor, anchor);
        r.pivot = anchor;
        r.size = size;
        r.SetAnchoredPosition(pos);
        return o;
    }

    SceneObject& Page(const char* name, SceneObject& canvas, Color background) {
        SceneObject& o = w.Create(name, &canvas);
        auto& r = EnsureRect(o);
        r.Stretch();
        if (background.a > 0) o.Add<UiImage>().color = background;
        return o;
    }

    // A page that owns the screen while shown: its backdrop dims the 3D scene, hides the HUD
    // and the pages under it, and takes the taps that miss its own buttons.
    SceneObject& FullPage(const char* name, SceneObject& canvas, Color background = kPanel) {
        SceneObject& o = Page(name, canvas, background);
        auto& backdrop = *o.Get<UiImage>();
        backdrop.coversBelow = true;
        backdrop.catchesPointer = true;
        return o;
    }

    template <class L = UiLabel>
    L& Label(const char* name, SceneObject& parent, const std::string& text, Vec2 anchor, Vec2 pos,
             Vec2 size, float fontSize, Color color = Color::White()) {
        SceneObject& o = Element(name, parent, anchor, pos, size);
        auto& l = o.Add<L>();
        l.text = text;
        l.fontSize = fontSize;
        l.color = color;
        l.outline = OutlineFor(fontSize);
        return l;
    }

    UiButton& Button(const char* name, SceneObject& parent, const std::string& text, Vec2 anchor,
                     Vec2 pos, Vec2 size, Color color = kButton) {
        SceneObject& o = Element(name, parent, anchor, pos, size);
        auto& face = o.Add<UiImage>();
        face.color = color;
        face.raised = true;
        face.cornerRadius = std::min(size.x, size.y) * kButtonRounding;
        auto& b = o.Add<UiButton>();
        o.Add<ButtonSound>();
        SceneObject& caption = w.Create(std::string(name) + "Caption", &o);
        EnsureRect(caption).Stretch();
        auto& l = caption.Add<UiLabel>();
        l.text = text;
        l.fontSize = size.y * 0.45f;
        l.outline = OutlineFor(l.fontSize);
        return b;
    }

    UiImage& Icon(const char* name, SceneObject& parent, Vec2 anchor, Vec2 pos, Vec2 size, Color c,
                  fc::Icon icon = fc::Icon::None) {
        SceneObject& o = Element(name, parent, anchor, pos, size);
        auto& img = o.Add<UiImage>();
        img.color = c;
        img.icon = icon;
        return img;
    }

    // A round-cornered button showing an icon (white unless told) instead of a caption.
    UiButton& IconButton(const char* name, SceneObject& parent, fc::Icon icon, Vec2 anchor,
                         Vec2 pos, Vec2 size, Color color = kButtonDark,
                         Color iconColor = Color::White()) {
        UiButton& b = Button(name, parent, "", anchor, pos, size, color);
        const float side = std::min(size.x, size.y) * 0.58f;
        Icon((std::string(name) + "Icon").c_str(), b.object(), kCentre, {0, side * 0.04f},
             {side, side}, iconColor, icon);
        return b;
    }

    UiButton& Switch(const char* name, SceneObject& page, const std::string& text, Vec2 pos,
                     SceneObject* show, bool resume) {
        UiButton& b = Button(name, page, text, {0.5f, 0.5f}, pos, {560, 150});
        auto& s = b.object().Add<PageSwitch>();
        s.hide = &page;
        s.show = show;
        s.resumeRun = resume;
        b.Bind(s, "Switch");
        return b;
    }
};

}  // namespace fc::content
