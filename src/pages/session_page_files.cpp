// Adding and removing files through the buttons of a file area.

#include "pages/session_page.hpp"

namespace pages {

void SessionPage::ask_files(std::string_view) {}

void SessionPage::remove_selected_file(std::string_view) {}

}  // namespace pages
