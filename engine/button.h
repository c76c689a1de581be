#pragma once
// A control: a press on it and its release over it run the operation bound
// to it ("Class.Operation"), on `target`'s behaviour of that class, or on the
// first live behaviour of that class when no target is set.
//
// `role` marks the controls that keys and game pads reach without pointing:
// the screen's main control (a pad's Start presses it: Play, Retry, Accept)
// and its way back (Esc or a pad's Back: close, decline, back to home).

#include "engine/fields.h"

namespace vt {

class Engine;

class Button : public Component {
    VT_CLASS(Button)
public:
    enum class Role { None, Main, Back };

    std::string operation;   // "Manager.PlayOperation"
    ObjectRef target;
    bool interactable = true;
    Role role = Role::None;
    bool pressed = false;    // held down now (the pressed look)

    static void DescribeFields(FieldTable<Button>& t);
};

// The topmost control of `role` that a press would reach now (shown,
// enabled, interactable; under an overlay that takes input, only the
// overlay's own), or null.
Button* ShownControlWithRole(const Engine& engine, Button::Role role);

}  // namespace vt

template <>
struct vt::EnumInfo<vt::Button::Role> {
    static inline const vt::EnumEntries entries{{"None", 0}, {"Main", 1}, {"Back", 2}};
};
