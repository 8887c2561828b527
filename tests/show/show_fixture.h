// A small router network in an in-memory database built from the project's
// schema, and a template file of the test's own in a private program folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/app.h"
#include "show/show.h"
#include "support/testenv.h"

namespace velmora::test {

class ShowFixture : public ::testing::Test {
protected:
    ShowFixture();

    // Writes the template file of the program folder (lines joined by CR LF).
    void write_templates(const std::string& content);
    // Runs one show as the dispatcher receives it; the typed line and the
    // expanded words are set first.
    void show(const std::string& text, const std::string& typed = "", std::vector<std::string> words = {});
    // page_buffer cut at CR LF, without the empty piece after the last one.
    std::vector<std::string> lines() const;

    void add_device(int kind, const std::string& model, const std::string& name);
    // An interface of a router: int_det row and route_ip row.
    void add_interface(int dev_no, int index, const std::string& name, const std::string& ip = "UA",
                       const std::string& mask = "UA", const std::string& line = "up", const std::string& prot = "up");
    void set_setting(const std::string& device, const std::string& name, const std::string& value);
    void exec(const std::string& sql, std::initializer_list<Value> values = {});

    TempEnv env_;
    App app_;
    ShowHooks hooks_;
    std::tm now_{};
};

}  // namespace velmora::test
