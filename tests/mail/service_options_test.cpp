#include "service_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <variant>

namespace sealwise::mailservice {
namespace {

TEST(ServiceOptions, ListenAddresses) {
    const auto v4 = ParseListenAddress("127.0.0.1:0");
    ASSERT_TRUE(v4);
    EXPECT_EQ(v4->host, "127.0.0.1");
    EXPECT_EQ(v4->port, 0);
    const auto v6 = ParseListenAddress("[::1]:8080");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->host, "::1");
    EXPECT_EQ(v6->port, 8080);
    for (const char* bad :
         {"127.0.0.1", ":80", "::1:80", "[::1]80", "[]:80", "h:65536", "h:x", "h:"}) {
        EXPECT_FALSE(ParseListenAddress(bad)) << bad;
    }
}

TEST(ServiceOptions, RefusesUnusableSettings) {
    std::ostringstream out, err;
    auto parse = [&](std::vector<std::string> args) { return ParseServiceOptions(args, out, err); };
    const auto defaults = parse({});
    ASSERT_TRUE(std::holds_alternative<ServiceOptions>(defaults));
    EXPECT_EQ(std::get<ServiceOptions>(defaults).listenPort, 8080);
    EXPECT_EQ(std::get<int>(parse({"--listen", "nowhere"})), 2);
    EXPECT_EQ(std::get<int>(parse({"--smtp-url", "http://127.0.0.1:25"})), 2);
    EXPECT_EQ(std::get<int>(parse({"--from-address", "relay"})), 2);
    EXPECT_EQ(std::get<int>(parse({"--max-body", "10"})), 2);
    EXPECT_EQ(std::get<int>(parse({"--help"})), 0);
    EXPECT_NE(out.str().find("--smtp-url"), std::string::npos);
}

class TempFile {
  public:
    TempFile(const std::string& content, mode_t mode) {
        char name[] = "/tmp/sealwise-mail-XXXXXX";
        const int fd = mkstemp(name);
        path_ = name;
        [[maybe_unused]] const ssize_t n = write(fd, content.data(), content.size());
        fchmod(fd, mode);
        close(fd);
    }
    ~TempFile() { unlink(path_.c_str()); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

std::optional<std::string> NoEnvironment(const char*) { return std::nullopt; }

TEST(ServiceOptions, CredentialsNeverFromTheCommandLine) {
    std::ostringstream out, err;
    const auto parsed = ParseServiceOptions({"--smtp-url", "smtp://user:secret@127.0.0.1:25"}, out,
                                            err, NoEnvironment);
    EXPECT_EQ(std::get<int>(parsed), 2);
    EXPECT_EQ(err.str().find("secret"), std::string::npos);
    EXPECT_NE(err.str().find("--smtp-credentials-file"), std::string::npos);
}

TEST(ServiceOptions, CredentialsFromAFileOrTheEnvironment) {
    const TempFile good("\xEF\xBB\xBFrelay\r\np:ss word\n", 0600);
    const TempFile open("relay\npass\n", 0644);
    const TempFile oneLine("relay\n", 0600);
    std::ostringstream out, err;
    auto parse = [&](std::vector<std::string> args, Environment environment) {
        return ParseServiceOptions(args, out, err, environment);
    };
    const auto fromFile = parse({"--smtp-credentials-file", good.path()}, NoEnvironment);
    ASSERT_TRUE(std::holds_alternative<ServiceOptions>(fromFile)) << err.str();
    const auto& credentials = std::get<ServiceOptions>(fromFile).credentials;
    ASSERT_TRUE(credentials);
    EXPECT_EQ(credentials->user, "relay");
    EXPECT_EQ(credentials->password, "p:ss word");

    EXPECT_EQ(std::get<int>(parse({"--smtp-credentials-file", open.path()}, NoEnvironment)), 2);
    EXPECT_EQ(std::get<int>(parse({"--smtp-credentials-file", oneLine.path()}, NoEnvironment)), 2);
    EXPECT_EQ(std::get<int>(parse({"--smtp-credentials-file", "/nonexistent"}, NoEnvironment)), 2);

    const Environment both = [](const char* name) -> std::optional<std::string> {
        if (std::string_view(name) == kSmtpUserVariable) return "envuser";
        if (std::string_view(name) == kSmtpPasswordVariable) return "envpass";
        return std::nullopt;
    };
    const auto fromEnvironment = parse({}, both);
    ASSERT_TRUE(std::holds_alternative<ServiceOptions>(fromEnvironment));
    EXPECT_EQ(std::get<ServiceOptions>(fromEnvironment).credentials->password, "envpass");
    const Environment userOnly = [](const char* name) -> std::optional<std::string> {
        if (std::string_view(name) == kSmtpUserVariable) return "envuser";
        return std::nullopt;
    };
    EXPECT_EQ(std::get<int>(parse({}, userOnly)), 2);
    EXPECT_FALSE(std::get<ServiceOptions>(parse({}, NoEnvironment)).credentials);
}

TEST(ServiceOptions, ConfigurationFileAndCommandLine) {
    const TempFile config(
        "# comment\nlisten = 127.0.0.1:9000\nrecipient-limit = 3\nmax-body = 200000\n", 0644);
    std::ostringstream out, err;
    const auto parsed = ParseServiceOptions({"--config", config.path(), "--recipient-limit", "5"},
                                            out, err, NoEnvironment);
    ASSERT_TRUE(std::holds_alternative<ServiceOptions>(parsed)) << err.str();
    const ServiceOptions& options = std::get<ServiceOptions>(parsed);
    EXPECT_EQ(options.listenPort, 9000);
    EXPECT_EQ(options.server.maxBodyBytes, 200000u);
    EXPECT_EQ(options.mail.perRecipient, 5u);  // the command line wins
    const TempFile unknown("smtp-password = x\n", 0644);
    EXPECT_EQ(
        std::get<int>(ParseServiceOptions({"--config", unknown.path()}, out, err, NoEnvironment)),
        2);
}

}  // namespace
}  // namespace sealwise::mailservice
