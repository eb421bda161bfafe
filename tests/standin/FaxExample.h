#pragma once

#include <string>
#include <string_view>

namespace TovraneConnector::Testing {

// The multipart body (1191 bytes with a 36-character boundary) of the fax request with an
// empty user name, password, job name and sender, the all-zero product, destination 0, the
// cover page and one document a.txt holding "abc".
inline std::string FaxExampleBody(std::string_view boundary) {
  const std::string d = "--" + std::string(boundary) + "\r\n";
  const auto text = [&](const std::string& name, const std::string& value) {
    return d + "Content-Type: text/plain; charset=utf-8\r\nContent-Disposition: form-data; name=" +
           name + "\r\n\r\n" + value + "\r\n";
  };
  return text("Username", "") + text("Password", "") +
         text("ProductId", "00000000-0000-0000-0000-000000000000") + text("JobName", "") +
         text("Numbers1", "0") + text("FeedbackEmail", "") +
         text("MethodParams1", R"({"Name":"coverPageUseDefault","Value":"True" })") + d +
         "Content-Disposition: form-data; name=Files0; filename=a.txt; "
         "filename*=utf-8''a.txt\r\n\r\nabc\r\n--" +
         std::string(boundary) + "--\r\n";
}

}  // namespace TovraneConnector::Testing
