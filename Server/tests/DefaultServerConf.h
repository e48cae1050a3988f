#pragma once

// The server.conf that a first start writes, byte for byte. Operators' files
// and scripts rely on this exact text.
inline constexpr const char* DefaultServerConf = "[Game]\n"
                                                 "MaxPlayerCount=10\n"
                                                 "MinPlayerCount=2\n"
                                                 "SecondsBeforeGameStart=5\n"
                                                 "\n"
                                                 "[Server]\n"
                                                 "Address=\n"
                                                 "MOTD=Welcome to the debugging server\n"
                                                 "Name=Test Server\n"
                                                 "Port=7896\n"
                                                 "RegisterOnZelk=false\n"
                                                 "RequireAuthentification=false\n"
                                                 "\n";
