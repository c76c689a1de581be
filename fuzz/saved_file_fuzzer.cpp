// Opening a saved file: the input's bytes are save.db in an empty data
// folder, opened as the game opens it (the saved-state store, the
// notification queue in the same file, and `vantrel --notifications`). A file
// that cannot be used is set aside or left alone; one that is used keeps what
// is written to it.

#include <cstdlib>
#include <vector>

#include "engine/saved_store.h"
#include "fuzz/fuzz_support.h"
#include "platform/notification_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = vt::fuzz::ScratchDir() + "/data";
    const std::string path = dir + "/save.db";
    vt::fuzz::EmptyFolder(dir);
    vt::fuzz::WriteFile(path, data, size);

    std::vector<vt::platform::QueuedNotification> listed;
    std::string error;
    vt::platform::NotificationQueue::ListFile(path, listed, error);

    bool kept = false;
    {
        vt::SavedStore store(path);
        for (const auto& [key, value] : store.values()) {
            store.GetInt(key);
            store.GetString(key);
        }
        store.SetInt("level", 3);
        store.SetString("world", "world2");
        store.CommitFrame();
        vt::platform::NotificationQueue queue(path);
        queue.List();
        queue.DeliverDue(1767608400, [](const vt::platform::QueuedNotification&) {});
        store.Flush();
        kept = store.persistent();
    }
    if (kept) {
        vt::SavedStore again(path);
        if (again.GetInt("level") != 3 || again.GetString("world") != "world2") std::abort();  // a lost value
    }
    return 0;
}
