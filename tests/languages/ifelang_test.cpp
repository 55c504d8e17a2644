/*
 * Checks the life of an IME instance (find the class, create, read, release) against a provider
 * that counts its calls, so no real IME is needed. The fixture registers that provider for
 * Japanese and none for Chinese. A separate table test checks which ProgID each locale gets.
 */
#include "languages/ifelang.h"

#include <gtest/gtest.h>

#include "languages/reading_provider.h"

namespace mrv {
namespace {

class CountingProvider : public ReadingProvider {
 public:
  class Session : public ReadingSession {
   public:
    // The session only borrows the provider and writes to its counters even while being destroyed,
    // so the provider must outlive it.
    explicit Session(CountingProvider* p) : p_(p) {}
    ~Session() override { ++p_->closed; }
    std::u16string Reading(std::u16string_view text) override {
      ++p_->requests;
      return u"<" + std::u16string(text) + u">";
    }

   private:
    CountingProvider* p_;
  };
  std::unique_ptr<ReadingSession> OpenSession() override {
    // Counted before the failure check, so refused attempts count as opened too.
    ++opened;
    if (failOpen) return nullptr;
    return std::make_unique<Session>(this);
  }
  int opened = 0, closed = 0, requests = 0;
  bool failOpen = false;
};

class IfeLangTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OverrideReadingProviderForTesting(kImeJapanese, &provider_);
    OverrideReadingProviderForTesting(kImeChinese, nullptr);
  }
  // Runs before the fixture's members are destroyed, so no pointer to provider_ stays registered.
  void TearDown() override { OverrideReadingProviderForTesting(kImeJapanese, nullptr); }
  CountingProvider provider_;
};

// One session opened in all shows that FindImeClass opens none; the release destroys the session
// and empties the caller's handle.
TEST_F(IfeLangTest, InstanceLifecycle) {
  EXPECT_TRUE(FindImeClass("MSIME.Japan"));
  ImeInstance ime = CreateImeInstance("MSIME.Japan");
  ASSERT_TRUE(ime);
  EXPECT_EQ(GetImeReading(ime, u"漢字"), u"<漢字>");
  ReleaseImeInstance(ime);
  EXPECT_FALSE(ime);
  EXPECT_EQ(provider_.opened, 1);
  EXPECT_EQ(provider_.closed, 1);
}

TEST_F(IfeLangTest, WithoutAnInstanceNothingIsCalled) {
  ImeInstance none;
  EXPECT_EQ(GetImeReading(none, u"漢字"), u"");
  ReleaseImeInstance(none);  // release of none does nothing
  EXPECT_FALSE(none);
  EXPECT_EQ(provider_.requests, 0);
  EXPECT_EQ(provider_.closed, 0);
}

TEST_F(IfeLangTest, MissingProviderOrFailedCreationGivesNoInstance) {
  EXPECT_FALSE(FindImeClass("MSIME.China"));
  EXPECT_FALSE(CreateImeInstance("MSIME.China"));
  EXPECT_FALSE(FindImeClass("MSIME.Korea"));
  EXPECT_FALSE(CreateImeInstance("MSIME.Korea"));
  // Finding the class still succeeds here, since only opening a session fails: a found class does
  // not promise an instance.
  provider_.failOpen = true;
  EXPECT_TRUE(FindImeClass("MSIME.Japan"));
  EXPECT_FALSE(CreateImeInstance("MSIME.Japan"));
}

// The two functions differ for 1033 (US English) and 1042 (Korean): the first falls back to
// Chinese, the second gives nullptr, which EXPECT_STREQ matches only with another nullptr.
TEST(IfeLangProgIdTest, ByLanguage) {
  struct Case {
    int32_t lcid;
    const char* split;    // what the conversion asks
    const char* command;  // what `mrvtool readings` offers; nullptr: none
  } cases[] = {
      {1041, "MSIME.Japan", "MSIME.Japan"}, {2052, "MSIME.China", "MSIME.China"},
      {1028, "MSIME.China", "MSIME.China"}, {3076, "MSIME.China", "MSIME.China"},
      {1033, "MSIME.China", nullptr},       {1042, "MSIME.China", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(ImeProgIdForLocale(c.lcid), c.split) << c.lcid;
    EXPECT_STREQ(ReadingProgIdForLanguage(c.lcid), c.command) << c.lcid;
  }
}

}  // namespace
}  // namespace mrv
