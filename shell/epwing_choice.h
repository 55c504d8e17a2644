// The choices a front end makes for an EPWING book before its conversion:
// whether a source is one, which subbooks it offers, and the result's
// default name.
#pragma once

#include <string>
#include <vector>

#include "importers/epwing_book.h"
#include "platform/status.h"

namespace mrv {

// True for a file named CATALOGS or CATALOG (any letter case) and for a
// folder that holds one.
bool IsEpwingBookPath(const std::string& path);

// The file to check for a book given by path: the CATALOGS file of a book
// folder (as spelt there), else path itself.
std::string EpwingCatalogPath(const std::string& path);

// The subbooks of the book at path; a failure names the file.
Status ListEpwingSubbooks(const std::string& path, std::vector<EpwingSubbook>* subbooks);

// The default name of a subbook's dictionary (without extension): its title
// with "/" and "\" made "_", or the book folder's name when the title is
// empty or the subbook cannot be found.
std::string EpwingResultName(const std::string& path, const std::string& subbook);

}  // namespace mrv
