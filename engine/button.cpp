/*
 * Checks a control's bound operation while content loads, and finds the control that a key or pad
 * press should reach by its role.
 */
#include "engine/button.h"

#include "engine/ui_layout.h"

namespace vt {

void Button::DescribeFields(FieldTable<Button>& t) {
    t.Field("operation", &Button::operation);
    t.Field("target", &Button::target);
    t.Field("interactable", &Button::interactable);
    t.Field("role", &Button::role);
    t.Validate([](const Button& b, LoadContext& ctx) {
        if (b.operation.empty()) return;
        auto dot = b.operation.find('.');
        // Split at the first dot: "Manager.PlayOperation" finds class "Manager", then its
        // operation "PlayOperation". Without a dot, info stays null and the error is reported.
        const ClassInfo* info = dot == std::string::npos ? nullptr : ClassRegistry::Get().Find(b.operation.substr(0, dot));
        if (!info || !info->FindOperation(b.operation.substr(dot + 1)))
            FieldError(ctx, "operation", "no operation '" + b.operation + "' (expected Class.Operation)");
    });
}

VT_REGISTER(Button, 0)

Button* ShownControlWithRole(const Engine& engine, Button::Role role) {
    return TopmostControl(engine, [role](const Button& b, const ScreenRect&) { return b.role == role; });
}

}  // namespace vt
