// R NM,IBR NNM,NIBR renames a record; R NM,IBR deletes it.

#include "console/commands.hpp"

namespace vanto {

void rename_or_delete() {}

}  // namespace vanto
