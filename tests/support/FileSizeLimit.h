#pragma once

#include <csignal>

#include <sys/resource.h>

namespace TestSupport
{
    /**
     * Files may grow only to `bytes` while it lives, as on a disk that is full: a write past it fails
     * with EFBIG (the signal ignored). The earlier limit and handler come back with its end.
     */
    class FileSizeLimit final
    {
    public:
        explicit FileSizeLimit(rlim_t bytes)
        {
            getrlimit(RLIMIT_FSIZE, &m_old);
            m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = m_old;
            limit.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        ~FileSizeLimit()
        {
            setrlimit(RLIMIT_FSIZE, &m_old);
            std::signal(SIGXFSZ, m_oldHandler);
        }
        FileSizeLimit(const FileSizeLimit&) = delete;
        FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    private:
        rlimit m_old{};
        void (*m_oldHandler)(int) = nullptr;
    };
} // namespace TestSupport
