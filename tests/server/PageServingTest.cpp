/*
 * Checks the server as a web server: the files of a page folder with their types, gzip, ETags and
 * refused paths, then TLS, then the options it will not start with. The first test writes a small
 * page into the fixture's temporary folder before starting the server on it, and rewrites one file
 * while the server runs. The TLS test makes its own certificate and talks through libcurl
 * directly. The last one needs no running server, only the exit status and message of one that
 * refused to start.
 */
#include <curl/curl.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>

#include "tests/server/ServerFixture.h"

namespace {

// Replaces a file that is already there. The stream is a temporary, closed at the end of its
// statement, so the bytes are with the system before the next request asks for them.
void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Gunzip(const std::string& packed) {
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib expect a gzip header and trailer rather
    // than its own format.
    inflateInit2(&stream, 15 + 16);
    // The whole output has to fit in this one megabyte, as inflate is called just once; the pages
    // here are 20000 bytes at most.
    std::string out(1 << 20, '\0');
    // The cast is there for zlib's interface, which takes a non-const pointer though inflate only
    // reads its input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

// libcurl may call this several times for one body, so it appends. Returning anything but the full
// size would make the transfer fail.
size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

}  // namespace

TEST_F(ServerFixture, ServesThePageWithTypesCompressionAndRevalidation) {
    std::filesystem::path web = folder / "web";
    std::string script(20000, 'x');
    Write(web / "index.html", "<!doctype html><title>Blockhop</title>");
    Write(web / "index.js", script);
    // The explicit length is needed because the WebAssembly header starts with a zero byte;
    // without it the string would be empty.
    Write(web / "index.wasm", std::string("\0asm\1\0\0\0", 8) + std::string(4000, '\0'));
    Write(web / "index.data", std::string(3000, '\7'));
    Write(web / "manifest.webmanifest", R"({"name":"Blockhop"})");
    Write(web / "sw.js", "self.addEventListener('fetch', () => {});");
    Write(web / "icon.png", "\x89PNG fake");
    Write(web / "sub" / "index.html", "sub page");
    Write(web / "shipped.js", "the original");
    // Deliberately not real gzip data: getting exactly these bytes back shows that the file beside
    // the script is sent as it is, not compressed anew.
    Write(web / "shipped.js.gz", "already gzipped bytes");
    Write(folder / "secret.txt", "outside the page");
    // The link lies inside the page folder but points out of it, so checking the requested path
    // alone would not catch it.
    std::filesystem::create_symlink(folder / "secret.txt", web / "link.txt");
    Start({"--web", web.string()});

    struct Case {
        std::string path;
        int status;
        std::string type;
        std::string encoding;  // with Accept-Encoding: gzip
    };
    // The PNG is sent without an encoding, even though the client accepts gzip. The paths that
    // climb out of the folder are written with plain dots, encoded dots and encoded slashes, and
    // each gets the same 404 as a missing file.
    const Case cases[] = {
        {"/", 200, "text/html; charset=utf-8", "gzip"},
        {"/index.js", 200, "text/javascript; charset=utf-8", "gzip"},
        {"/index.wasm", 200, "application/wasm", "gzip"},
        {"/index.data", 200, "application/octet-stream", "gzip"},
        {"/manifest.webmanifest", 200, "application/manifest+json; charset=utf-8", "gzip"},
        {"/sw.js", 200, "text/javascript; charset=utf-8", "gzip"},
        {"/icon.png", 200, "image/png", ""},
        {"/sub/", 200, "text/html; charset=utf-8", "gzip"},
        {"/shipped.js", 200, "text/javascript; charset=utf-8", "gzip"},
        {"/missing.js", 404, "", ""},
        {"/../secret.txt", 404, "", ""},
        {"/%2e%2e/secret.txt", 404, "", ""},
        {"/sub/..%2f..%2fsecret.txt", 404, "", ""},
        {"/link.txt", 404, "", ""},  // a link out of the folder
        {"/index.js%00.png", 404, "", ""},
    };
    for (const Case& c : cases) {
        HttpReply reply = Call("GET", c.path, "", {"Accept-Encoding: gzip, deflate"});
        EXPECT_EQ(reply.status, c.status) << c.path;
        // A refused path has no type or encoding in the table, so its headers are not compared.
        if (c.status != 200) {
            continue;
        }
        EXPECT_EQ(reply.Header("content-type"), c.type) << c.path;
        EXPECT_EQ(reply.Header("content-encoding"), c.encoding) << c.path;
        EXPECT_EQ(reply.Header("cache-control"), "no-cache") << c.path;
        EXPECT_FALSE(reply.Header("etag").empty()) << c.path;
    }
    EXPECT_EQ(Call("GET", "/shipped.js", "", {"Accept-Encoding: gzip"}).body, "already gzipped bytes");
    EXPECT_EQ(Call("GET", "/shipped.js").body, "the original");

    // A reload sends the ETag back and gets 304 without the body; each encoding has its own tag.
    HttpReply packed = Call("GET", "/index.js", "", {"Accept-Encoding: gzip"});
    // 20000 equal letters must shrink to less than 2000 bytes, which shows that the body itself is
    // compressed and not just labelled so.
    EXPECT_LT(packed.body.size(), script.size() / 10);
    EXPECT_EQ(Gunzip(packed.body), script);
    HttpReply plain = Call("GET", "/index.js");
    EXPECT_EQ(plain.body, script);
    EXPECT_NE(plain.Header("etag"), packed.Header("etag"));
    HttpReply again =
        Call("GET", "/index.js", "", {"Accept-Encoding: gzip", "If-None-Match: " + packed.Header("etag")});
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
    // The tag of the gzip form must not match for a client that asks for the plain one, or a 304
    // would tell it to reuse bytes in the wrong encoding.
    EXPECT_EQ(Call("GET", "/index.js", "", {"If-None-Match: " + packed.Header("etag")}).status, 200);

    // A changed file gets a new tag at once: a service worker is never served stale.
    HttpReply worker = Call("GET", "/sw.js");
    Write(web / "sw.js", "self.addEventListener('fetch', () => { /* v2 */ });");
    HttpReply changed = Call("GET", "/sw.js", "", {"If-None-Match: " + worker.Header("etag")});
    EXPECT_EQ(changed.status, 200);
    EXPECT_NE(changed.body.find("v2"), std::string::npos);

    HttpReply head = Call("HEAD", "/index.js");
    EXPECT_EQ(head.status, 200);
    // Without Accept-Encoding the length is that of the plain file.
    EXPECT_EQ(head.Header("content-length"), std::to_string(script.size()));
    // The page asks its own address whether the services are here.
    EXPECT_EQ(Call("HEAD", "/").Header("blockhop-services"), "v1");
    // Outside the API a wrong method is a 404, where the API's own routes answer 405.
    EXPECT_EQ(Call("POST", "/index.js", "x").status, 404);
}

TEST_F(ServerFixture, SpeaksOnlyTlsWhenGivenACertificate) {
    std::string cert = (folder / "cert.pem").string(), key = (folder / "key.pem").string();
    // The address goes into subjectAltName because libcurl checks the certificate against the host
    // in the URL, here an IP address. The key is left without a passphrase, so nobody has to type
    // one when the server starts. The command needs openssl on the machine; if it fails, the test
    // stops at the next line.
    std::string make =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "
        "/CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    Start({"--tls-cert", cert, "--tls-key", key});

    CURL* curl = curl_easy_init();
    std::string body;
    std::string url = "https://127.0.0.1:" + std::to_string(server->Port()) + "/healthz";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // The certificate is self-signed, so it serves as its own authority and verification can stay
    // switched on.
    curl_easy_setopt(curl, CURLOPT_CAINFO, cert.c_str());
    // libcurl reads its options as variadic arguments, so numbers have to be passed as long, hence
    // the suffix.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);
    // libcurl writes a long through this pointer; a smaller type would be overrun.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    EXPECT_EQ(status, 200);
    EXPECT_NE(body.find("\"ok\""), std::string::npos);
    // Status 0 stands for no HTTP reply at all.
    EXPECT_EQ(Call("GET", "/healthz").status, 0);  // plain HTTP gets no answer
}

TEST_F(ServerFixture, StartsOnlyWithWhatItNeeds) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--tls-cert", "/nonexistent.pem", "--tls-key", "/nonexistent.pem"}, "TLS"},
        {{"--tls-cert", "/nonexistent.pem"}, "go together"},
        {{"--web", "/nonexistent-folder"}, "--web"},
        {{"--bogus"}, "unknown option"},
    };
    for (const Case& c : cases) {
        ServerProcess refused((folder / "data").string(), c.args);
        // Port 0 means that the server never came to listen. The nonzero exit status and the
        // message then show that it refused by itself and said why.
        EXPECT_EQ(refused.Port(), 0);
        EXPECT_NE(refused.Stop(), 0);
        EXPECT_NE(refused.Errors().find(c.message), std::string::npos) << refused.Errors();
    }
}
