#pragma once
#include <exception>
#include <string>

// The library's own exception; thrown only when the imaging factory cannot be created.
class GlintException : public std::exception
{
public:
    explicit GlintException(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};
