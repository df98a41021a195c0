/*
 * Builds the whole output anew on each call; main saves in the order given here and stops at the
 * first failure.
 */
#include "models.h"

#include "skybox.h"
#include "terrain.h"
#include "town.h"
#include "tree.h"

std::vector<Model> BuildAllModels() {
  std::vector<Model> models;
  models.push_back(BuildTerrain());
  models.push_back(BuildSkybox());
  models.push_back(BuildTree());
  models.push_back(BuildTreeBounding());
  models.push_back(BuildHouse());
  models.push_back(BuildBlock());
  models.push_back(BuildWall());
  return models;
}

std::vector<TextFile> BuildAllTextFiles() { return {BuildTownScene(), BuildTownPath()}; }
