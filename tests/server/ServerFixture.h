#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/json/Json.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/UniqueTempFolder.h"

/// A real blockhop-server on a free loopback port over a data folder of its own, and the calls its
/// tests make. The server and the folder go at the end of each test.
class ServerFixture : public ::testing::Test {
protected:
    struct Account {
        std::string player;
        std::string secret;
        std::string token;
    };

    std::filesystem::path folder = UniqueTempFolder("server_");
    std::unique_ptr<ServerProcess> server;

    void TearDown() override {
        server.reset();
        std::filesystem::remove_all(folder);
    }

    /// (Re)starts the server on `folder/data` with these options; fails the test when it does not come up.
    void Start(const std::vector<std::string>& args = {}) {
        server.reset();
        server = std::make_unique<ServerProcess>((folder / "data").string(), args);
        ASSERT_NE(server->Port(), 0) << server->Errors();
    }

    HttpReply Call(const std::string& method, const std::string& path, const std::string& body = "",
                   const std::vector<std::string>& headers = {}) {
        return HttpCall(server->Port(), method, path, body, headers);
    }

    static server::JsonValue Json(const HttpReply& reply) {
        std::string reason;
        auto value = server::ParseJson(reply.body, reason);
        EXPECT_TRUE(value) << reply.status << " " << reply.body << ": " << reason;
        return value ? *value : server::JsonValue{};
    }

    static std::string Text(const server::JsonValue& value, const char* name) {
        const server::JsonValue* member = value.Find(name);
        return member && member->type == server::JsonValue::Type::String ? member->stringValue
                                                                         : std::string();
    }

    static int64_t Int(const server::JsonValue& value, const char* name) {
        const server::JsonValue* member = value.Find(name);
        return member && member->type == server::JsonValue::Type::Int ? member->intValue : -1;
    }

    /// Registers a player and signs it in.
    Account SignUp(const std::string& name) {
        Account account;
        HttpReply created = Call("POST", "/v1/players", "{\"name\":" + server::JsonQuote(name) + "}");
        EXPECT_EQ(created.status, 201) << created.body;
        auto body = Json(created);
        account.player = Text(body, "player");
        account.secret = Text(body, "secret");
        HttpReply session =
            Call("POST", "/v1/sessions",
                 "{\"player\":\"" + account.player + "\",\"secret\":\"" + account.secret + "\"}");
        EXPECT_EQ(session.status, 200) << session.body;
        account.token = Text(Json(session), "token");
        return account;
    }

    HttpReply SubmitRun(const Account& account, const std::string& replay) {
        return Call("POST", "/v1/runs", replay,
                    {"Authorization: Bearer " + account.token, "Content-Type: text/plain"});
    }
};
