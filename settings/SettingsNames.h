#pragma once

// Where this program's settings live: Software\Quorvik\Mailvane on the
// original platform, Quorvik/Mailvane.conf under the configuration directory here.
inline constexpr char kOrganisation[] = "Quorvik";
inline constexpr char kApplication[] = "Mailvane";
