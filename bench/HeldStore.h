#pragma once

#include <string>

struct sqlite3;

/// Another program in a write transaction on the game's store for as long as the object lives, as a
/// backup tool or a second copy of the game would hold it.
class HeldStore {
public:
    explicit HeldStore(const std::string& folder);
    ~HeldStore();
    HeldStore(const HeldStore&) = delete;
    HeldStore& operator=(const HeldStore&) = delete;
    bool Held() const { return held_; }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};
