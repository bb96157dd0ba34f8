#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "browsersweep/sites/Site.h"

namespace browsersweep {
namespace {

std::string nameOf(const std::optional<Site>& site) {
    return site ? site->name() : "none";
}

struct Row {
    std::string_view text;
    std::string_view site;
};

TEST(Site, isThePartOfAHostThatSomebodyRegistered) {
    for (const auto& [host, site] : {
             Row{"example.com", "example.com"},
             Row{"www.example.com", "example.com"},
             Row{"a.b.c.example.co.uk", "example.co.uk"},
             Row{"shop.example.com.au", "example.com.au"},
             Row{"someone.github.io", "someone.github.io"},
             Row{"www.name.of.no.known.suffix", "known.suffix"},
             Row{"xn--bcher-kva.example.com", "example.com"},
         }) {
        EXPECT_EQ(nameOf(Site::ofHost(host)), site) << host;
    }
}

TEST(Site, standsForItselfWhereNothingIsRegistered) {
    for (const std::string_view host :
         {"localhost", "co.uk", "github.io", "192.168.0.1", "2001:db8::1"}) {
        EXPECT_EQ(nameOf(Site::ofHost(host)), host);
    }
}

TEST(Site, ignoresCaseAndDotsAround) {
    EXPECT_EQ(nameOf(Site::ofHost(".WWW.Example.COM.")), "example.com");
    EXPECT_EQ(nameOf(Site::ofHost("[2001:DB8::1]")), "2001:db8::1");
}

TEST(Site, isNotMadeOfWhatIsNoHost) {
    for (const std::string_view text :
         {"", ".", "a b", "a/b", "*", "a..b", "%2e", "\x01", "<script>", "a,b"}) {
        EXPECT_EQ(nameOf(Site::ofHost(text)), "none") << text;
    }
}

TEST(Site, isReadFromWebAddressesOnly) {
    EXPECT_EQ(nameOf(Site::ofAddress("https://user:word@www.example.com:8443/a?b=c.org#d")),
              "example.com");
    EXPECT_EQ(nameOf(Site::ofAddress("http://[::1]:80/")), "::1");
    for (const std::string_view text :
         {"chrome-extension://abcdef/page.html", "moz-extension://1-2/", "about:blank",
          "file:///etc/hosts", "example.com", "chrome://settings/", ""}) {
        EXPECT_EQ(nameOf(Site::ofAddress(text)), "none") << text;
    }
}

TEST(Site, isReadFromWhatPeopleType) {
    EXPECT_EQ(nameOf(Site::ofText("www.example.com")), "example.com");
    EXPECT_EQ(nameOf(Site::ofText("https://www.example.com/path")), "example.com");
    EXPECT_EQ(nameOf(Site::ofText("localhost:8080")), "localhost");
    EXPECT_EQ(nameOf(Site::ofText("[::1]:8080")), "::1");
    EXPECT_EQ(nameOf(Site::ofText("www.münchen.de")), "xn--mnchen-3ya.de");
    EXPECT_EQ(nameOf(Site::ofText("https://www.münchen.de/")), "xn--mnchen-3ya.de");
    EXPECT_EQ(nameOf(Site::ofText("example.com/path")), "none");
    EXPECT_EQ(nameOf(Site::ofText("m\xFCnchen.de")), "none");
}

TEST(Site, hasHostsByWholeLabels) {
    const Site site = *Site::ofHost("example.com");
    EXPECT_TRUE(site.hasHost("example.com"));
    EXPECT_TRUE(site.hasHost(".cdn.example.com"));
    EXPECT_FALSE(site.hasHost("notexample.com"));
    EXPECT_FALSE(site.hasHost("example.com.evil.org"));
    EXPECT_FALSE(site.hasHost(""));
}

}  // namespace
}  // namespace browsersweep
