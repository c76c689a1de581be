// Writes the saved-file fuzzer's seeds into the folder it is given: save.db
// files as the game writes them, so the fuzzer starts from real pages.
//   saved_file_seeds DIR

#include <filesystem>
#include <iostream>

#include "engine/saved_store.h"
#include "platform/notification_queue.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: saved_file_seeds DIR\n";
        return 2;
    }
    fs::path dir = argv[1];
    fs::create_directories(dir);
    // Fills a fresh store in a work folder, then keeps just save.db under the seed's name, so
    // nothing else written beside it lands among the seeds.
    auto make = [&dir](const std::string& name, auto&& fill) {
        fs::path work = dir / (name + ".work");
        // A run that stopped halfway may have left this folder, and its old values would end up in
        // the seed.
        fs::remove_all(work);
        fs::create_directories(work);
        {
            vt::SavedStore store((work / "save.db").string());
            fill(store);
            store.Flush();
        }
        // The block above has flushed and destroyed the store, so the file is complete when it is
        // copied.
        fs::copy_file(work / "save.db", dir / (name + ".db"), fs::copy_options::overwrite_existing);
        fs::remove_all(work);
    };
    make("empty", [](vt::SavedStore&) {});
    make("played", [](vt::SavedStore& store) {
        store.SetString("homescreen", "homescreen");
        store.SetString("world", "world2");
        store.SetInt("level", 12);
        // This value and the next are the two ends of the signed 32-bit range.
        store.SetInt("level2", 2147483647);
        store.SetInt("highscore", -2147483648);
        store.SetString("note", "caf\xc3\xa9");
        store.CommitFrame();
    });
    make("notifications", [](vt::SavedStore& store) {
        store.SetInt("continue", 3);
        store.CommitFrame();
        vt::platform::NotificationQueue queue(store.path());
        queue.SaveChannel({"local", "channel_id", "Vantrel", "reminders", "{\"importance\": 3}"});
        vt::platform::QueuedNotification n;
        n.service = "local";
        n.channel = "channel_id";
        n.title = "Come back";
        n.body = "Your run waits";
        // The same time saved_file_fuzzer passes to DeliverDue, so the entry is due exactly then;
        // it repeats after 86400 seconds, one day.
        n.deliverAt = 1767608400;
        n.repeatSeconds = 86400;
        n.state = "scheduled";
        queue.Add(n);
    });
    return 0;
}
