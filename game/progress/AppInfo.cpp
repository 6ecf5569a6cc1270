/*
 * Appends identifiers to link prefixes; a second run would append them twice.
 */
#include "game/progress/AppInfo.h"

void AppInfo::Start() {
    APPSTORE_LINK += APPSTORE_ID;
    PLAYSTORE_LINK += BUNDLE_ID;
    FACEBOOK_LINK += FACEBOOK_ID;
    TWITTER_LINK += TWITTER_NAME;
}
