// The menu in-process: headless display, virtual clock, a scripted credit
// service and the real runtime tree.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/runtime_sandbox.h"
#include "tests/support/scripted_credit_server.h"

class MenuFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Requests received since the last call, without line ends.
    std::vector<std::string> TakeRequests();
    uint32_t Now();

    std::unique_ptr<RuntimeSandbox> sandbox;
    ScriptedCreditServer server;
};
