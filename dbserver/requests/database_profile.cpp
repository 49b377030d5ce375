/* DS_DatabaseProfile: the fixed capability profile, written into the
 * request block from offset 24. */
#include <cstring>

#include "front/request_handlers.h"

namespace {

// Builds a fixed description of the database and its data types in the request block.
// DatabaseProfile mirrors the block's layout, so the handler can fill a local instance, copy it
// over in one go and then set the length. Nothing is read from the request.
struct ProfileDataType {
    int32_t supported;
    char name[32];
};

// The profile as it lies in the block from offset 24.
struct DatabaseProfile {
    char database[32];            // 24
    char loaderModule[32];        // 56
    char unused[36];              // 88
    int32_t flags[4];             // 124
    ProfileDataType types[16];    // 140
    int32_t moreFlags[9];         // 716
    char formExtension[12];       // 752
    uint16_t value764;            // 764
    uint16_t value766;            // 766
    int32_t value768;             // 768
    int32_t value772;             // 772
};
constexpr size_t kBase = 24;
// These asserts pin the layout, since a resized field or new padding would shift what follows: 16
// type entries of 36 bytes from 140 end at 716, where moreFlags must start.
static_assert(sizeof(DatabaseProfile) == 776 - kBase);
static_assert(offsetof(DatabaseProfile, loaderModule) + kBase == 56);
static_assert(offsetof(DatabaseProfile, unused) + kBase == 88);
static_assert(offsetof(DatabaseProfile, flags) + kBase == 124);
static_assert(offsetof(DatabaseProfile, types) + kBase == 140);
static_assert(offsetof(DatabaseProfile, moreFlags) + kBase == 716);
static_assert(offsetof(DatabaseProfile, formExtension) + kBase == 752);
static_assert(offsetof(DatabaseProfile, value764) + kBase == 764);
static_assert(offsetof(DatabaseProfile, value766) + kBase == 766);
static_assert(offsetof(DatabaseProfile, value768) + kBase == 768);
static_assert(offsetof(DatabaseProfile, value772) + kBase == 772);

// Counts the profile alone, without the 24 bytes ahead of it: 776 - 24 = 752.
constexpr int32_t kProfileLength = 752;

// An unsupported type keeps an empty entry, so the later ones stay at their positions.
const ProfileDataType kDataTypes[16] = {
    {1, "CHARACTER"}, {0, ""}, {1, "REAL"},    {1, "DOUBLE"}, {1, "INTEGER"}, {1, "SMALLINT"},
    {0, ""},          {1, "DECIMAL"}, {1, "DATE"}, {0, ""},  {1, "TIMESTAMP"}, {0, ""},
    {0, ""},          {0, ""},       {0, ""},      {0, ""},
};

} // namespace

int32_t extmain_databaseProfile(ServerRequest *request) {
    DatabaseProfile profile;
    // Clears the unused field and the bytes behind each string's end, which the final copy would
    // otherwise fill with stray stack contents.
    std::memset(&profile, 0, sizeof profile);
    std::strcpy(profile.database, "Xbase");
    std::strcpy(profile.loaderModule, TABSRV_LOADER_NAME);
    for (int32_t &flag : profile.flags) flag = 1;
    std::memcpy(profile.types, kDataTypes, sizeof kDataTypes);
    for (int32_t &flag : profile.moreFlags) flag = 1;
    std::strcpy(profile.formExtension, ".fmt");
    profile.value764 = 29179;
    profile.value766 = 3969;
    profile.value768 = 1;
    profile.value772 = 10;
    std::memcpy(requestBytes(request) + kBase, &profile, sizeof profile);
    request->length = kProfileLength;
    return STATUS_OK;
}
