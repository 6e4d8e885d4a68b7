#pragma once

// Where this program's settings live: Quorvik/Mailvane.conf under the
// user's configuration directory. Stored files depend on these names.
inline constexpr char kOrganisation[] = "Quorvik";
inline constexpr char kApplication[] = "Mailvane";
