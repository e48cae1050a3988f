#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ScopedDataHome.h"

// A fresh XDG_DATA_HOME and HOME for one test, put back afterwards, so tests
// never see each other's files or the real home.
class TempDataHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _home = std::make_unique<ScopedDataHome>("korvanelib", ScopedDataHome::Home::Replace);
        root = _home->path();
    }

    void TearDown() override { _home.reset(); }

    std::string root;

private:
    std::unique_ptr<ScopedDataHome> _home;
};
