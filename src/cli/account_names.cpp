#include "cli/account_names.h"

#include <algorithm>
#include <vector>

#include "cli/quoted.h"
#include "export/export_settings.h"

namespace zyn {

namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// Each text once, in order, joined with the separator.
std::string joinedOnce(const std::vector<std::string>& texts, std::string_view separator) {
    std::vector<std::string> seen;
    std::string joined;
    for (const std::string& text : texts) {
        if (std::find(seen.begin(), seen.end(), text) != seen.end()) continue;
        if (!seen.empty()) joined += separator;
        joined += text;
        seen.push_back(text);
    }
    return joined;
}

}  // namespace

std::string unknownAccountMessage(std::string_view option, std::string_view name,
                                  const ListDatabase& listDb) {
    std::vector<std::string> names;
    for (const Account& account : listDb.accounts) names.push_back(quoted(account.name));
    names.push_back(quoted(unfiledAccountLabel(listDb)));

    std::vector<std::string> nearNames;
    for (const std::string& candidate : names) {
        if (equalIgnoringCase(candidate, quoted(name))) nearNames.push_back(candidate);
    }

    std::string message = std::string(option) + ": no account is named " + quoted(name);
    if (!nearNames.empty()) message += "; did you mean " + joinedOnce(nearNames, " or ") + "?";
    message += "; the accounts are " + joinedOnce(names, ", ");
    return message;
}

}  // namespace zyn
