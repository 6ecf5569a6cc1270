# Rows whose only cycle is inside the declared group: the cycle check passes them.
blockhop_layer_group(game_flow game_course game_player)
blockhop_layer(platform_core)
blockhop_layer(game_flow PUBLIC platform_core PRIVATE game_course game_player)
blockhop_layer(game_course PUBLIC game_flow platform_core PRIVATE game_player)
blockhop_layer(game_player PUBLIC game_course game_flow platform_core)
blockhop_layer(game_characters PUBLIC platform_core)
