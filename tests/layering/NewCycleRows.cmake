# The group's rows with one more that closes a cycle through a module outside it: the check fails.
blockhop_layer_group(game_flow game_course game_player)
blockhop_layer(platform_core)
blockhop_layer(game_flow PUBLIC platform_core PRIVATE game_course game_player)
blockhop_layer(game_course PUBLIC game_flow platform_core PRIVATE game_player)
blockhop_layer(game_player PUBLIC game_course game_flow platform_core PRIVATE game_characters)
blockhop_layer(game_characters PUBLIC platform_core PRIVATE game_flow)
