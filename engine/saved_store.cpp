#include "engine/saved_store.h"

// Placeholder in-memory implementation; the SQLite back end replaces it.

namespace vt {

struct SavedStore::Backend {};

SavedStore::SavedStore() = default;
SavedStore::SavedStore(const std::string& path) : path_(path) {}
SavedStore::~SavedStore() = default;

bool SavedStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }
int32_t SavedStore::GetInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return 0;
}
std::string SavedStore::GetString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return {};
}
void SavedStore::SetInt(const std::string& key, int32_t value) { values_[key] = value; }
void SavedStore::SetString(const std::string& key, const std::string& value) { values_[key] = value; }
void SavedStore::DeleteKey(const std::string& key) { values_.erase(key); }
void SavedStore::CommitFrame() {}
void SavedStore::Flush() {}
struct sqlite3* SavedStore::database() const { return nullptr; }

}  // namespace vt
