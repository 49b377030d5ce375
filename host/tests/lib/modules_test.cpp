// Program functions (tokens, argument counts, unknown references), the
// current application, and module paths.
#include <gtest/gtest.h>

#include <vector>

#include "host_control.h"

namespace {

struct Call {
    ApplicationDescriptor program = nullptr;
    host::ProgramArguments arguments;
};

// Registers a function of `count` arguments that records its calls and
// returns 7.
ProgramFunctionRef registerRecorder(int count, std::vector<Call> &calls) {
    return host::registerProgramFunction(
        count, [&calls](ApplicationDescriptor program, const host::ProgramArguments &arguments) {
            // The recorder holds a reference to the caller's vector, so the vector has to outlive
            // the registration. The tests unregister the token before the vector goes out of
            // scope.
            calls.push_back(Call{program, arguments});
            return 7;
        });
}

// Calls `token` with the values, one more than needed at the end, so a host
// that read too many would be seen.
int callWith(ApplicationDescriptor program, ProgramFunctionRef token, int count, const uint32_t *values) {
    const uint32_t extra = 0xEEEEEEEEu;
    switch (count) {
    case 1:
        return dlmSystem_callApxFunction(program, token, values[0], extra);
    case 2:
        return dlmSystem_callApxFunction(program, token, values[0], values[1], extra);
    case 3:
        return dlmSystem_callApxFunction(program, token, values[0], values[1], values[2], extra);
    // Four arguments is the most this helper can pass, and it reads values[0] to values[3], so
    // callers must supply that many values.
    default:
        return dlmSystem_callApxFunction(program, token, values[0], values[1], values[2], values[3], extra);
    }
}

TEST(ProgramFunctionTest, EachFunctionReceivesExactlyItsRegisteredArguments) {
    const uint32_t values[] = {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u};
    // The descriptor is a made-up address that is only handed through and compared, never
    // dereferenced here.
    ApplicationDescriptor program = reinterpret_cast<ApplicationDescriptor>(0x7000);
    for (int count = 1; count <= host::kMaxProgramArguments; ++count) {
        std::vector<Call> calls;
        ProgramFunctionRef token = registerRecorder(count, calls);
        ASSERT_NE(token, 0u) << count;
        EXPECT_EQ(callWith(program, token, count, values), 7) << count;
        ASSERT_EQ(calls.size(), 1u) << count;
        EXPECT_EQ(calls[0].program, program);
        EXPECT_EQ(calls[0].arguments.count, count);
        // Every slot is checked, not just the first `count`. With count 2, slots 2 and 3 must be
        // 0; a host that read one argument too many would show 0xEEEEEEEE in slot 2.
        for (int i = 0; i < host::kMaxProgramArguments; ++i)
            EXPECT_EQ(calls[0].arguments.values[i], i < count ? values[i] : 0u)
                << count << " arguments, #" << i;
        EXPECT_EQ(calls[0].arguments.value(count), 0u) << "past the count reads as 0";
        // The token goes before `calls` is destroyed at the end of this pass, as the recorder
        // refers to it.
        host::unregisterProgramFunction(token);
    }
}

TEST(ProgramFunctionTest, PointersAndIntegersMixAsTwoArguments) {
    std::vector<Call> calls;
    ProgramFunctionRef token = registerRecorder(2, calls);
    int record = 0;
    // A pointer may be wider than an int, so reading it must not disturb the argument after it.
    // The -5 is stored as 0xFFFFFFFB and the cast below turns it back.
    EXPECT_EQ(dlmSystem_callApxFunction(nullptr, token, &record, -5), 7);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments.pointer(0), &record);
    EXPECT_EQ(static_cast<int32_t>(calls[0].arguments.value(1)), -5);
    host::unregisterProgramFunction(token);
}

TEST(ProgramFunctionTest, RegistrationRefusesArgumentCountsOutsideOneToFour) {
    const int counts[] = {0, -1, 5, 100};
    for (int count : counts) {
        std::vector<Call> calls;
        // Zero is the answer for a refused registration, so it can never be a usable token; the
        // next test calls with 0 and expects an error.
        EXPECT_EQ(registerRecorder(count, calls), 0u) << count;
    }
    EXPECT_EQ(host::registerProgramFunction(1, nullptr), 0u) << "no callable";
}

TEST(ProgramFunctionTest, UnknownAndUnregisteredReferencesFail) {
    std::vector<Call> calls;
    ProgramFunctionRef token = registerRecorder(1, calls);
    int value = 42;
    EXPECT_EQ(dlmSystem_callApxFunction(nullptr, 0, &value), APX_ERROR);
    // Only one function is registered by this test, so a token this far off should match nothing.
    EXPECT_EQ(dlmSystem_callApxFunction(nullptr, token + 1000, &value), APX_ERROR);
    host::unregisterProgramFunction(token);
    // The same token was valid a moment ago, and the empty call list below shows that no failed
    // call reached the recorder.
    EXPECT_EQ(dlmSystem_callApxFunction(nullptr, token, &value), APX_ERROR);
    EXPECT_TRUE(calls.empty());
}

TEST(CurrentApplicationTest, DefaultIsTheHostsOwnUntilSetAndNullResetsIt) {
    // The default is read before anything is set, so the test relies on earlier tests having left
    // the current application reset.
    ApplicationDescriptor fallback = apxSystem_getCurrApxDesc();
    EXPECT_NE(fallback, nullptr);
    EXPECT_EQ(fallback, host::defaultApplication());
    const ApplicationDescriptor programs[] = {reinterpret_cast<ApplicationDescriptor>(0x8010),
                                              reinterpret_cast<ApplicationDescriptor>(0x8020)};
    for (ApplicationDescriptor program : programs) {
        host::setCurrentApplication(program);
        EXPECT_EQ(apxSystem_getCurrApxDesc(), program);
    }
    // Null brings back the default for this check and also for the tests that run afterwards.
    host::setCurrentApplication(nullptr);
    EXPECT_EQ(apxSystem_getCurrApxDesc(), fallback);
}

TEST(ModuleTest, UnknownHandleHasNoPath) { EXPECT_STREQ(dlmSystem_getDLMPath(nullptr), ""); }

} // namespace
