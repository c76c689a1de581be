#pragma once
// A control: a press on it and its release over it run the operation bound
// to it ("Class.Operation"), on `target`'s behaviour of that class, or on the
// first live behaviour of that class when no target is set.

#include "engine/fields.h"

namespace vt {

class Button : public Component {
    VT_CLASS(Button)
public:
    std::string operation;   // "Manager.PlayOperation"
    ObjectRef target;
    bool interactable = true;
    bool pressed = false;    // held down now (the pressed look)

    static void DescribeFields(FieldTable<Button>& t);
};

}  // namespace vt
