/*
 * Defines the application base's default constructor and virtual destructor out of line.
 */
#include "engine/application.h"

namespace engine {

Application::Application() = default;
Application::~Application() = default;

}  // namespace engine
