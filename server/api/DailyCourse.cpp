#include "server/api/DailyCourse.h"

#include <string>

#include "server/auth/Secrets.h"

namespace server {

uint64_t DailySeed(std::string_view day) {
    uint64_t seed = ContentId("blockhop daily course " + std::string(day)) & 0x7FFFFFFF;
    return seed == 0 ? 1 : seed;
}

}  // namespace server
