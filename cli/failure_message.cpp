#include "cli/failure_message.h"

#include <filesystem>
#include <new>

#include "core/io/posix_file.h"

namespace lumora::cli {

std::string FailureMessage(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return "memori tidak cukup";
    } catch (const std::filesystem::filesystem_error& e) {
        // The library's own text is English; say it with the program's words.
        return e.path1().string() + ": " + posix::DescribeErrno(e.code().value());
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "kegagalan yang tidak dikenal";
    }
}

}  // namespace lumora::cli
