#pragma once
// --watch: the content folder read again while the game runs. Every file
// under it is compared, by its bytes, a few times a second of real time; when
// one changes, the content is read and checked again as at start-up. Good
// content replaces the old and the scene loads again from it; bad content is
// logged, shown over the game (file, object, field) and left alone, and the
// last good content plays on until the next edit.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content.h"
#include "engine/handle.h"

namespace vt {

class Engine;

class LiveReload {
public:
    LiveReload(Engine& engine, std::string contentDir, double intervalSeconds = 0.25);
    ~LiveReload();
    LiveReload(const LiveReload&) = delete;
    LiveReload& operator=(const LiveReload&) = delete;

    // Before a frame of `realDt` seconds: looks at the files when the
    // interval has passed, and reloads or reports.
    void Poll(double realDt);
    // The errors of the last edit that could not be used; empty when the
    // content in use is the folder's.
    const std::vector<std::string>& errors() const { return errors_; }
    int reloads() const { return reloads_; }

private:
    // Path under the folder to a hash of the file's bytes.
    std::map<std::string, uint64_t> Snapshot() const;
    void Reload(const std::vector<std::string>& changed);
    void ShowErrors();
    void HideErrors();

    Engine& engine_;
    std::string dir_;
    double interval_;
    double sinceLook_ = 0;
    std::map<std::string, uint64_t> files_;
    std::vector<std::string> errors_;
    ObjectRef errorPanel_;
    int reloads_ = 0;
    // The content the last reload replaced, kept until the scene built from
    // it has gone; its assets are kept for good, as objects kept alive
    // across loads (the music) may still point at them.
    std::shared_ptr<const Content> replaced_;
    int loadsAtReplace_ = 0;
    std::vector<std::shared_ptr<Asset>> retiredAssets_;
};

}  // namespace vt
