/*
 * Holds the game's name, its identifiers and the links built from them, in one instance reached
 * through Instance().
 */
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"

/// The game's identity for the outside world; completes its store and social links at start-up.
class AppInfo : public engine::ComponentOf<AppInfo> {
public:
    std::string APP_NAME = "[YOUR_APP_NAME]";
    // Identifiers have to be set before Start, as later changes do not reach the links.
    std::string APPSTORE_ID = "[YOUR_APPSTORE_ID";
    std::string BUNDLE_ID = "[YOUR_BUNDLE_ID]";
    // The links are bare prefixes until Start has run, so earlier readers get them without an
    // identifier.
    std::string APPSTORE_LINK = "itms-apps://itunes.apple.com/app/id";
    std::string PLAYSTORE_LINK = "market://details?id=";
    std::string FACEBOOK_ID = "[YOUR_FACEBOOK_PAGE_ID]";
    std::string TWITTER_NAME = "[YOUR_TWITTER_PAGE_NAME]";
    std::string FACEBOOK_LINK = "https://www.facebook.com/";
    std::string TWITTER_LINK = "https://twitter.com/";

    static AppInfo* Instance() { return instance.Get(); }

    void Awake() override { engine::RegisterPersistent(instance, this); }
    void Start() override;

private:
    static inline engine::InstanceSlot<AppInfo> instance;
};
