#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <variant>

#include "form_body.h"
#include "mail/form_encoding.h"
#include "mail/mail_form.h"
#include "mail/mail_outcome.h"
#include "mail_handler.h"
#include "mail_message.h"
#include "mime_encoding.h"
#include "service_options.h"
#include "submission.h"
#include "text/base64.h"

namespace sealwise::mailservice {
namespace {

// Armour of 64 bytes: a line of 76 characters and one of 12.
const std::string kArmour = EncodeBase64(Bytes(64, 0xA5));

MailForm ValidForm() {
    return {"Ann \"A\" B\xC3\xA4r", "ann@example.org", "bob@example.net",
            "Hi Bob,\r\nsee below & reply = fine + 100%", kArmour};
}

TEST(FormBody, DecodesPlusAndPercentEscapes) {
    const auto fields = DecodeFormBody("a=x+y%41%e4&b=&c=%3D%26");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->at("a"), "x yA\xE4");
    EXPECT_EQ(fields->at("b"), "");
    EXPECT_EQ(fields->at("c"), "=&");
    EXPECT_TRUE(DecodeFormBody("")->empty());
}

TEST(FormBody, RefusesMalformedBodies) {
    for (const char* body : {"a=%4", "a=%G1", "a=1&b", "a=1&a=2", "=1", "a=1&", "a=%"}) {
        EXPECT_FALSE(DecodeFormBody(body)) << body;
    }
}

TEST(Submission, ReadsWhatTheClientEncodes) {
    const auto read = ReadSubmission(BuildMailBody(ValidForm()));
    ASSERT_TRUE(std::holds_alternative<MailSubmission>(read));
    const auto& mail = std::get<MailSubmission>(read);
    EXPECT_EQ(mail.senderName, "Ann \"A\" B\xE4r");  // Windows-1252 bytes
    EXPECT_EQ(mail.senderAddress, "ann@example.org");
    EXPECT_EQ(mail.recipientAddress, "bob@example.net");
    EXPECT_EQ(mail.message, "Hi Bob,\r\nsee below & reply = fine + 100%");
    EXPECT_EQ(mail.text, kArmour);
    EXPECT_FALSE(mail.nameIsUtf8);
}

std::string RefusalCode(const std::string& body) {
    const auto read = ReadSubmission(body);
    if (!std::holds_alternative<ReadRefusal>(read)) return "accepted";
    const auto& refused = std::get<ReadRefusal>(read);
    return std::string(refused.refusal.code) + refused.detail;
}

TEST(Submission, RefusesIncompleteOrForeignForms) {
    const std::string valid = BuildMailBody(ValidForm());
    EXPECT_EQ(RefusalCode(valid), "accepted");
    EXPECT_EQ(RefusalCode(valid.substr(0, valid.find("&Text="))), "E004Text");
    EXPECT_EQ(RefusalCode(valid + "&Extra=1"), "E006");
    EXPECT_EQ(RefusalCode(valid + "&Text=again"), "E006");
    EXPECT_EQ(RefusalCode("Mode=other" + valid.substr(valid.find('&'))), "E005");
}

TEST(Submission, RefusesValuesThatCouldBreakTheMail) {
    auto codeFor = [](auto change) {
        MailForm form = ValidForm();
        change(form);
        return RefusalCode(BuildMailBody(form));
    };
    // Each of these passes the client's check, but would inject headers or SMTP commands.
    EXPECT_EQ(codeFor([](MailForm& f) { f.recipientAddress = "x@abc.de\r\nBcc: e@fgh.ij"; }),
              "E001");
    EXPECT_EQ(codeFor([](MailForm& f) { f.recipientAddress = " bob@example.net"; }), "E001");
    EXPECT_EQ(codeFor([](MailForm& f) { f.recipientAddress = "a@b@example.net"; }), "E001");
    EXPECT_EQ(codeFor([](MailForm& f) { f.senderAddress = "a>@example.org"; }), "E002");
    EXPECT_EQ(codeFor([](MailForm& f) { f.senderAddress = "a@b;c.org"; }), "E002");
    EXPECT_EQ(codeFor([](MailForm& f) { f.senderName = "Ann\r\nBcc: x"; }), "E003");
    EXPECT_EQ(codeFor([](MailForm& f) { f.senderName = std::string(101, 'n'); }), "E003");
    EXPECT_EQ(codeFor([](MailForm& f) { f.text.clear(); }), "E009");
    EXPECT_EQ(codeFor([](MailForm& f) { f.text = "THIS IS NOT ARMOUR BUY PILLS"; }), "E012");
    EXPECT_EQ(codeFor([](MailForm& f) { f.text = EncodeBase64(Bytes(48, 1)); }), "E012");
    EXPECT_EQ(codeFor([](MailForm& f) { f.senderName = ""; }), "accepted");
    EXPECT_EQ(codeFor([](MailForm& f) { f.message = std::string(kMaxTextBytes, 'm'); }),
              "accepted");
    // Characters count, not bytes: a full-length message of characters outside Windows-1252.
    EXPECT_EQ(codeFor([](MailForm& f) {
                  f.message.clear();
                  for (std::size_t i = 0; i < kMaxTextBytes; ++i) f.message += "\xCE\xB1";
              }),
              "accepted");
    // A 20,000-character armour (about 15 KB encrypted) is accepted.
    EXPECT_EQ(codeFor([](MailForm& f) { f.text = EncodeBase64(Bytes(32 * 469, 7)); }), "accepted");
}

TEST(Submission, MarkedFieldsAreUtf8) {
    MailForm form = ValidForm();
    form.senderName = "\xCE\x91nn";      // Greek capital alpha
    form.message = "\xCE\xB1 \xC3\xA4";  // alpha, blank, a-umlaut
    const auto read = ReadSubmission(BuildMailBody(form));
    ASSERT_TRUE(std::holds_alternative<MailSubmission>(read));
    const auto& mail = std::get<MailSubmission>(read);
    EXPECT_TRUE(mail.nameIsUtf8);
    EXPECT_TRUE(mail.messageIsUtf8);
    EXPECT_EQ(mail.senderName, "\xCE\x91nn");  // the marker removed
    EXPECT_EQ(mail.message, "\xCE\xB1 \xC3\xA4");

    const std::string prefix = "Mode=sealwisemobile&mailabs=a%40bcd.ef&mailadr=a%40bcd.ef&Text=" +
                               EncodeFormField(kArmour);
    const struct {
        const char* fields;
        const char* code;
    } cases[] = {
        {"&mailabsn=%EF%BB%BFAnn&MailText=%EF%BB%BF", "accepted"},
        {"&mailabsn=%EF%BB%BF%FF&MailText=", "E006"},  // marked but not UTF-8
        {"&mailabsn=&MailText=%EF%BB%BF%C3", "E006"},
        {"&mailabsn=%EF%BB%BFA%C2%9Bx&MailText=", "E003"},  // C1 control in a name
        {"&mailabsn=%E4%FC&MailText=%E4", "accepted"},      // unmarked: Windows-1252
    };
    for (const auto& c : cases) EXPECT_EQ(RefusalCode(prefix + c.fields), c.code) << c.fields;
}

TEST(Submission, BoundsTheLongValues) {
    const std::string prefix =
        "Mode=sealwisemobile&mailabsn=&mailabs=a%40bcd.ef&mailadr=a%40bcd.ef";
    EXPECT_EQ(RefusalCode(prefix + "&MailText=" + std::string(kMaxTextBytes + 1, 'm') + "&Text=x"),
              "E008MailText");
    EXPECT_EQ(RefusalCode(prefix + "&MailText=%EF%BB%BF%CE%B1" + std::string(kMaxTextBytes, 'm') +
                          "&Text=x"),
              "E008MailText");
    EXPECT_EQ(RefusalCode(prefix + "&MailText=&Text=" + std::string(kMaxTextBytes + 1, 'x')),
              "E008Text");
}

TEST(MimeEncoding, Base64KnownAnswersAndLines) {
    EXPECT_EQ(Base64Lines(""), "");
    EXPECT_EQ(Base64Lines("f"), "Zg==");
    EXPECT_EQ(Base64Lines("fo"), "Zm8=");
    EXPECT_EQ(Base64Lines("foobar"), "Zm9vYmFy");
    EXPECT_EQ(Base64Lines(std::string("\xFF\xFE\x00", 3)), "//4A");
    const std::string lines = Base64Lines(std::string(58, 'a'));
    EXPECT_EQ(lines.find("\r\n"), 76u);
    EXPECT_EQ(lines.size(), 76u + 2 + 4);
}

TEST(MimeEncoding, HeaderPhrases) {
    EXPECT_EQ(HeaderPhrase("Ann \"A\\\"", true), "\"Ann \\\"A\\\\\\\"\"");
    EXPECT_EQ(HeaderPhrase("Ann", false), "Ann");
    EXPECT_EQ(HeaderPhrase("B\xE4r", false), "=?windows-1252?B?QuRy?=");
    const std::string folded = HeaderPhrase(std::string(31, '\xE4'), true);
    EXPECT_EQ(folded.substr(0, 17), "=?windows-1252?B?");
    EXPECT_NE(folded.find("?=\r\n =?windows-1252?B?5A==?="), std::string::npos);
}

TEST(MimeEncoding, SevenBitCleanBodies) {
    EXPECT_TRUE(IsSevenBitClean("abc\r\ndef\tg\r\n"));
    EXPECT_TRUE(IsSevenBitClean(std::string(998, 'x') + "\r\n"));
    EXPECT_FALSE(IsSevenBitClean(std::string(999, 'x')));
    EXPECT_FALSE(IsSevenBitClean("abc\ndef"));
    EXPECT_FALSE(IsSevenBitClean("abc\rdef"));
    EXPECT_FALSE(IsSevenBitClean("B\xE4r"));
    EXPECT_FALSE(IsSevenBitClean(std::string("a\0b", 3)));
}

TEST(MailMessage, CarriesTheArmourUnchanged) {
    MailSubmission mail{"Ann", "ann@example.org", "bob@example.net", "Hello",
                        "QUJD" + std::string(72, 'x') + "\r\nREVG=="};
    const std::string message =
        ComposeMailMessage(mail, {"relay@mail.example", "Tue, 08 Dec 2026 10:00:00 +0000", "id@x"});
    const std::string expectedHead =
        "Date: Tue, 08 Dec 2026 10:00:00 +0000\r\n"
        "From: \"Ann via Sealwise\" <relay@mail.example>\r\n"
        "Reply-To: \"Ann\" <ann@example.org>\r\n"
        "To: <bob@example.net>\r\n"
        "Subject: Encrypted message from Ann\r\n"
        "Message-ID: <id@x>\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: text/plain; charset=windows-1252\r\n"
        "Content-Transfer-Encoding: 7bit\r\n\r\n";
    EXPECT_EQ(message, expectedHead + "Hello\r\n\r\n" + mail.text + "\r\n");

    mail.senderName.clear();
    mail.message.clear();
    const std::string anonymous = ComposeMailMessage(mail, {"relay@mail.example", "d", "i@x"});
    EXPECT_NE(anonymous.find("From: Sealwise <relay@mail.example>\r\n"), std::string::npos);
    EXPECT_NE(anonymous.find("Reply-To: <ann@example.org>\r\n"), std::string::npos);
    EXPECT_NE(anonymous.find("Subject: Encrypted message from ann@example.org\r\n"),
              std::string::npos);
    EXPECT_NE(anonymous.find("\r\n\r\n" + mail.text + "\r\n"), std::string::npos);
}

TEST(MailMessage, EightBitBodiesGoInBase64) {
    const MailSubmission mail{"B\xE4r", "ann@example.org", "bob@example.net",
                              "Gr\xFC\xDF"
                              "e\n",
                              "QUJD"};
    const std::string message = ComposeMailMessage(mail, {"relay@mail.example", "d", "i@x"});
    EXPECT_NE(message.find("From: =?windows-1252?B?QuRyIHZpYSBTZWFsd2lzZQ==?= <relay@"),
              std::string::npos);
    EXPECT_NE(message.find("Subject: Encrypted message from =?windows-1252?B?QuRy?=\r\n"),
              std::string::npos);
    EXPECT_NE(message.find("Content-Transfer-Encoding: base64\r\n\r\n" +
                           Base64Lines(MailBody(mail)) + "\r\n"),
              std::string::npos);
}

TEST(MailHandler, DeliversOrExplains) {
    std::string deliveredTo, deliveredMail;
    const MailDeliverer accept = [&](const std::string& to, const std::string& mail) {
        deliveredTo = to;
        deliveredMail = mail;
        return std::optional<std::string>();
    };
    const std::string body = BuildMailBody(ValidForm());
    MailHandler handler("relay@mail.example", accept);
    PostResult sent = handler.Handle("application/x-www-form-urlencoded; charset=windows-1252",
                                     body, "192.0.2.1");
    EXPECT_EQ(sent.httpStatus, 200);
    EXPECT_EQ(sent.answer, "ok");
    EXPECT_EQ(deliveredTo, "bob@example.net");
    EXPECT_NE(deliveredMail.find("\r\n\r\n" + kArmour + "\r\n"), std::string::npos);

    deliveredTo.clear();
    const PostResult wrongType = handler.Handle("text/plain", body, "192.0.2.1");
    EXPECT_EQ(wrongType.httpStatus, 415);
    EXPECT_TRUE(deliveredTo.empty());

    const MailDeliverer fail = [](const std::string&, const std::string&) {
        return std::optional<std::string>("Couldn't connect to server");
    };
    MailHandler failing("relay@mail.example", fail);
    const PostResult failed =
        failing.Handle("application/x-www-form-urlencoded", body, "192.0.2.1");
    EXPECT_EQ(failed.httpStatus, 502);
    EXPECT_EQ(failed.logNote, "Couldn't connect to server");
    EXPECT_EQ(failed.answer.find(kArmour.substr(0, 8)), std::string::npos);
}

TEST(MailHandler, LimitsPerClientAndPerRecipient) {
    int delivered = 0;
    const MailDeliverer count = [&](const std::string&, const std::string&) {
        ++delivered;
        return std::optional<std::string>();
    };
    MailHandler handler("relay@mail.example", count, MailLimits{2, 2, std::chrono::hours(1)});
    auto post = [&](const char* client, const char* recipient) {
        MailForm form = ValidForm();
        form.recipientAddress = recipient;
        const PostResult r =
            handler.Handle("application/x-www-form-urlencoded", BuildMailBody(form), client);
        return r.answer.substr(0, 4) + " " + std::to_string(r.httpStatus);
    };
    const struct {
        const char* client;
        const char* recipient;
        const char* answer;
    } steps[] = {
        {"192.0.2.1", "bob@example.net", "ok 200"},
        {"192.0.2.2", "BOB@example.net", "ok 200"},    // the same recipient in other case
        {"192.0.2.3", "bob@example.net", "E014 429"},  // third to bob within the window
        {"192.0.2.1", "eve@example.net", "ok 200"},
        {"192.0.2.1", "joe@example.net", "E013 429"},  // third from .1
        {"192.0.2.4", "joe@example.net", "ok 200"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(post(step.client, step.recipient), step.answer)
            << step.client << " " << step.recipient;
    }
    EXPECT_EQ(delivered, 4);
    // A refused form is not counted against anybody.
    MailForm spam = ValidForm();
    spam.text = "BUY PILLS";
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(
            handler.Handle("application/x-www-form-urlencoded", BuildMailBody(spam), "192.0.2.9")
                .answer.substr(0, 4),
            "E012");
    }
    EXPECT_EQ(post("192.0.2.9", "amy@example.net"), "ok 200");
}

TEST(MailHandler, ClientShowsTheRefusalTextWithoutItsCode) {
    for (const Refusal& refusal :
         {kInvalidRecipient, kInvalidSender, kInvalidSenderName, kMissingField, kUnsupportedMode,
          kMalformedForm, kRequestTooLarge, kFieldTooLong, kNoEncryptedText, kWrongContentType,
          kNotDelivered, kNotArmour, kClientLimit, kRecipientLimit, kBusy, kTooSlow, kNotFound,
          kMethodNotAllowed}) {
        const MailOutcome outcome = EvaluateMailAnswer(RefusalAnswer(refusal));
        EXPECT_EQ(outcome.kind, MailOutcomeKind::kServiceError) << refusal.code;
        EXPECT_EQ(outcome.serviceText, refusal.text) << refusal.code;
        EXPECT_EQ(outcome.serviceCode, refusal.code);
    }
}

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
