#pragma once
// Many cases in one run of a test tool. The Python checks drive a tool through dozens of small
// cases, and starting it (hundreds of libraries, and the sanitizers' set-up in their tree) cost
// them far more than the cases themselves.
//
// `TOOL --batch` reads one case a line from standard input: the file its standard output goes
// to, then its arguments, separated by tabs. It runs the case as `TOOL ARGUMENTS` would and
// answers with the case's exit status on a line of its own. tests/support/tool_batch.py is the
// other side.

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace tool_batch {

// RUN_CASE(argc, argv) is the tool's main for one case.
template <typename RunCase>
int Main(int argc, char** argv, RunCase run_case) {
  if (argc != 2 || std::string(argv[1]) != "--batch") return run_case(argc, argv);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream fields(line);
    std::string output;
    std::getline(fields, output, '\t');
    std::vector<std::string> words{argv[0]};
    for (std::string word; std::getline(fields, word, '\t');) words.push_back(word);
    std::vector<char*> args;
    for (std::string& word : words) args.push_back(word.data());
    args.push_back(nullptr);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    std::streambuf* const answers = std::cout.rdbuf(out.rdbuf());
    const int status = run_case(static_cast<int>(words.size()), args.data());
    std::cout.flush();
    std::cout.rdbuf(answers);
    std::cout << (out ? status : 1) << std::endl;
  }
  return 0;
}

}  // namespace tool_batch
