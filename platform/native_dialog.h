#pragma once
// The native yes/no dialog: created from a title and a message with the
// buttons "Yes" and "No"; one completion event for the whole process
// delivers the answer. The stand-in draws it as a modal window over the game
// (controls "DialogYesButton" and "DialogNoButton") that stays up across scene
// loads until it is answered.

#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/service_event.h"

namespace vt::platform {

enum class DialogAnswer { Yes, No, Closed };

class NativeDialogService {
public:
    virtual ~NativeDialogService() = default;
    virtual void Create(const std::string& title, const std::string& message) = 0;
    ServiceEvent<DialogAnswer> onComplete;
};

class OverlayDialogService : public NativeDialogService {
public:
    void Create(const std::string& title, const std::string& message) override;
    // Dialogs on screen now (for the dump and tests).
    size_t openDialogs() const;

private:
    void Answer(Object* root, DialogAnswer answer);
    std::vector<ObjectRef> open_;
};

const char* DialogAnswerName(DialogAnswer answer);

}  // namespace vt::platform
